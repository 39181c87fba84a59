# The two commands of the README: `make run` and `make test`.
MAKEFLAGS += --no-print-directory
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: run test package deps configure build clean fuzz translations
FUZZ_BUILD ?= build-fuzz
# Seconds each fuzz target runs (all run at once).
FUZZ_SECONDS ?= 120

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

# The parsers of outside input under libFuzzer with ASan and UBSan (clang); see scripts/fuzz.sh.
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DUCHEBNIK_FUZZ=ON \
	  -DBUILD_TESTING=OFF -DUCHEBNIK_BENCHMARKS=OFF > $(FUZZ_BUILD).configure.log 2>&1 \
	  || (cat $(FUZZ_BUILD).configure.log; exit 1)
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(BUILD).configure.log $(BUILD).build.log $(FUZZ_BUILD) $(FUZZ_BUILD).configure.log

# Refreshes translations/uchebnik_ru.ts from the sources (the build itself never writes there).
translations: deps
	@scripts/update-translations.sh
