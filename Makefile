# The two commands of the README: `make run` and `make test`.
MAKEFLAGS += --no-print-directory
BUILD ?= build
# A second build with clang, built only: what one compiler accepts the other must too.
CLANG_BUILD ?= build-clang
JOBS ?= $(shell nproc)
# Extra cmake arguments of $(BUILD); make test adds warnings as errors.
CMAKE_ARGS ?=

.PHONY: run test package deps configure build clang-build clean fuzz translations screenshots
FUZZ_BUILD ?= build-fuzz
# Seconds each fuzz target runs (all run at once).
FUZZ_SECONDS ?= 120

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS) > $(BUILD).configure.log 2>&1 || (cat $(BUILD).configure.log; exit 1)

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The textbook's console shows only real warnings and errors: the build's progress goes to
# a log, its warnings and errors are shown.
run: configure
	@cmake --build $(BUILD) -j $(JOBS) > $(BUILD).build.log 2>&1 || (cat $(BUILD).build.log; exit 1)
	@grep -E 'warning:|error:' $(BUILD).build.log || true
	@scripts/run.sh $(BUILD)

# Warnings are errors in both builds (make run keeps the setting a build already has).
test: CMAKE_ARGS += -DUCHEBNIK_WERROR=ON
test: build clang-build
	@scripts/test.sh $(BUILD)

# The README's pictures of the windows (docs/*.png), from the real program on the demo course.
screenshots: build
	@scripts/screenshots.sh $(BUILD) docs

# Unoptimised, without debug information and hardening (fortify needs the optimiser): it
# only has to compile and link.
clang-build: deps
	@CC=clang-14 CXX=clang++-14 cmake -S . -B $(CLANG_BUILD) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG=-O0 \
	  -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DUCHEBNIK_HARDENING=OFF -DUCHEBNIK_WERROR=ON > $(CLANG_BUILD).configure.log 2>&1 \
	  || (cat $(CLANG_BUILD).configure.log; exit 1)
	@echo "Building with clang in $(CLANG_BUILD)"
	@cmake --build $(CLANG_BUILD) -j $(JOBS) > $(CLANG_BUILD).build.log 2>&1 \
	  || (grep -E -A5 'error|warning:' $(CLANG_BUILD).build.log; echo "The clang build failed: $(CLANG_BUILD).build.log"; exit 1)

# The Debian package of this build: $(BUILD)/uchebnik_<version>_amd64.deb.
package: build
	@cmake --build $(BUILD) --target package

# The parsers of outside input under libFuzzer with ASan and UBSan (clang); see scripts/fuzz.sh.
# Without the fortified libc calls, which would go round the sanitizers.
fuzz: deps
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DUCHEBNIK_FUZZ=ON \
	  -DBUILD_TESTING=OFF -DUCHEBNIK_BENCHMARKS=OFF -DUCHEBNIK_HARDENING=OFF > $(FUZZ_BUILD).configure.log 2>&1 \
	  || (cat $(FUZZ_BUILD).configure.log; exit 1)
	@cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@scripts/fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(BUILD).configure.log $(BUILD).build.log $(FUZZ_BUILD) $(FUZZ_BUILD).configure.log \
	  $(CLANG_BUILD) $(CLANG_BUILD).configure.log $(CLANG_BUILD).build.log

# Refreshes translations/uchebnik_ru.ts from the sources (the build itself never writes there).
translations: deps
	@scripts/update-translations.sh
