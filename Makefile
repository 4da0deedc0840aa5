# `make test` installs what the project needs, builds it and runs every test.
# `make run` builds the programs the first start registers (the library
# manager, the library browser, the file manager's extension and its
# helper) and what they link, and starts the manager;
# `make run-browser` builds and starts the library browser, handing it ARGS
# as its command line.
BUILD_DIR ?= build
BUILD_TYPE ?= Release
JOBS ?= $(shell nproc)

ASAN_DIR ?= build-asan
# Address and undefined-behaviour sanitizers: a Debug build at -O1, so the
# whole suite runs in reasonable time; any report fails the test.
ASAN_FLAGS := -O1 -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all
# Any compiler warning fails the sanitizer build, as it does a review.
ASAN_WARNINGS := -Werror
# Line tables are all a sanitizer report needs; full debug information
# only slows the build and its links.
ASAN_DEBUG_FLAGS := -g1
# One test per core: the tests that convert Office documents start
# LibreOffice, whose conversions have a time limit a crowded machine can pass.
ASAN_TEST_JOBS ?= $(JOBS)
# The test suites (folders of tests/) the sanitizer run builds and runs:
# every one when empty. `ASAN_SUITES="store document"` builds only those
# suites and what they link, and runs only their tests.
ASAN_SUITES ?=
empty :=
space := $(empty) $(empty)
ASAN_TARGETS := $(if $(strip $(ASAN_SUITES)),$(addsuffix _tests,$(ASAN_SUITES)),all)
ASAN_SELECT := $(if $(strip $(ASAN_SUITES)),-R '^($(subst $(space),|,$(strip $(ASAN_SUITES))))\.')

FUZZ_DIR ?= build-fuzz
# Seconds each fuzz target runs in `make fuzz`.
FUZZ_SECONDS ?= 60

.PHONY: deps configure build test test-asan fuzz-build fuzz run run-browser format format-check tidy clean

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The suite leaves the user's and the machine's settings folders as it found
# them: their state before and after must be the same.
HOME_STATE = bash scripts/home_state.sh
HOME_UNCHANGED = $(HOME_STATE) | diff -u --label before --label after $(1)/home-before.txt - \
	  || { echo "the tests changed the home's or the machine's settings folders" >&2; exit 1; }

# The results go to test-results.xml in the build folder, and the tests
# skipped are listed with their reasons (CI fails on one skipped for a
# package or program that is missing).
test: build
	$(HOME_STATE) > $(BUILD_DIR)/home-before.txt
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) --output-junit test-results.xml
	python3 scripts/skipped_tests.py $(BUILD_DIR)/test-results.xml
	$(call HOME_UNCHANGED,$(BUILD_DIR))

# `make test-asan` builds the tree with the sanitizers in its own folder and
# runs every test there. Qt keeps some allocations until exit, so leaks are
# not reported; bad reads and writes, use after free and undefined behaviour are.
test-asan: deps
	cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVORN_BENCH=OFF \
	  "-DCMAKE_CXX_FLAGS_DEBUG=$(ASAN_DEBUG_FLAGS)" "-DCMAKE_CXX_FLAGS=$(ASAN_FLAGS) $(ASAN_WARNINGS)" "-DCMAKE_EXE_LINKER_FLAGS=$(ASAN_FLAGS)"
	cmake --build $(ASAN_DIR) -j $(JOBS) --target $(ASAN_TARGETS)
	$(HOME_STATE) > $(ASAN_DIR)/home-before.txt
	cd $(ASAN_DIR) && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
	  UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(ASAN_TEST_JOBS) $(ASAN_SELECT)
	$(call HOME_UNCHANGED,$(ASAN_DIR))

# `make fuzz` builds the fuzz targets with clang in their own folder (only
# the libraries they link), makes their seed corpora with the project's
# writers, and runs each target FUZZ_SECONDS seconds; a crash or a sanitizer
# report fails it. Debug at -O1, as the sanitizer build.
fuzz-build: deps
	CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVORN_FUZZ=ON \
	  -DVORN_BENCH=OFF "-DCMAKE_CXX_FLAGS_DEBUG=$(ASAN_DEBUG_FLAGS) -O1"
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz
	rm -rf $(FUZZ_DIR)/seeds
	$(FUZZ_DIR)/fuzz/fuzz_seeds $(FUZZ_DIR)/seeds

fuzz: fuzz-build
	bash scripts/fuzz.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

run: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target VORNManager VORNBrowser vornext vornext_run
	$(BUILD_DIR)/apps/VORNManager

run-browser: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target VORNBrowser
	$(BUILD_DIR)/apps/VORNBrowser $(ARGS)

# clang-format over every tracked C++ file: `format` rewrites them,
# `format-check` fails on any that is not formatted.
format:
	bash scripts/format.sh

format-check: deps
	bash scripts/format.sh --check

# clang-tidy with the checks of .clang-tidy over the sources of the build;
# TIDY_SINCE=<revision> reads only the sources changed since then.
TIDY_SINCE ?=
tidy: build
	bash scripts/tidy.sh $(BUILD_DIR) $(JOBS) $(TIDY_SINCE)

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(FUZZ_DIR)
