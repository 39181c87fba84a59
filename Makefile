# The two commands of the README: `make run` and `make test`.
MAKEFLAGS += --no-print-directory
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: run test package deps configure build clean

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo > $(BUILD).configure.log 2>&1 || (cat $(BUILD).configure.log; exit 1)

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The textbook's console shows only real warnings and errors: the build's progress goes to
# a log, its warnings and errors are shown.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) > $(BUILD).build.log 2>&1 || (cat $(BUILD).build.log; exit 1)
	@grep -E 'warning:|error:' $(BUILD).build.log || true
	@scripts/run.sh $(BUILD)

test: build
	@scripts/test.sh $(BUILD)

# The Debian package of this build: $(BUILD)/uchebnik_<version>_amd64.deb.
package: build
	@cmake --build $(BUILD) --target package

clean:
	rm -rf $(BUILD) $(BUILD).configure.log $(BUILD).build.log
