# The two commands: `make run` sets everything up and plays; `make test` sets
# everything up and runs every test (then the unit and screen tests again under
# AddressSanitizer + UndefinedBehaviorSanitizer, leak detection on: only the
# system libraries' own leaks listed in tests/lsan.supp are let through, told
# apart by whole allocation stacks, which the slow unwinder gives). `make
# package` builds the Debian package build-deb/glomix_<version>_<arch>.deb (the
# end-to-end tests install that one). `make fuzz` runs every fuzz target for
# FUZZ_TIME seconds (default 60); `make test` runs each for FUZZ_TEST_TIME
# (default 20). `make soak` plays SOAK_GAMES games headless (default 1000).
# `make fresh-check` (root only) does what CI does: both commands on a fresh
# Debian 13 and a fresh Debian 12 root (.ci/run).
JOBS ?= $(shell nproc)
BUILD := build
ASAN := build-asan
PKG := build-deb
FUZZ := build-fuzz
FUZZ_TIME ?= 60
FUZZ_TEST_TIME ?= 20
SOAK_GAMES ?= 1000
# WERROR=ON makes every warning in our own code an error (GLOMIX_WERROR); make
# test sets it. Unset, a build folder keeps the setting it has.
WERROR ?=
werror_flag = $(if $(WERROR),-DGLOMIX_WERROR=$(WERROR))

.PHONY: run test test-release test-sanitized test-soak test-shipping test-fuzz build deps deps-test \
	deps-package configure configure-test package bench soak fuzz fresh-check clean

run: deps build
	GLOMIX_BIN=$(CURDIR)/$(BUILD)/glomix GLOMIX_DATA=$(CURDIR)/data packaging/glomix

build: configure
	cmake --build $(BUILD) -j $(JOBS) --target glomix

# A new build folder is set up for the game alone: the tests need GoogleTest,
# which `make run` does not install. configure-test turns the tests on in the
# same folder.
configure:
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLOMIX_TESTS=OFF

configure-test:
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLOMIX_TESTS=ON $(werror_flag) >/dev/null

# The suite proper (unit and end-to-end tests of the release build, and the unit
# tests again under the sanitizers) comes first; then the steps with budgets of
# their own, each timed apart: the soak (100 games, label "soak"), the checks of
# what is shipped (the Debian package and the screenshots, label "shipping") and
# the fuzzing (FUZZ_TEST_TIME seconds a target). The release tests and the
# sanitizer pass run side by side: the end-to-end tests mostly wait on the game
# while the sanitizer build keeps the processors busy (it runs at a lower
# priority, so the game under test is not starved). Each phase reports its time
# (tools/timed.sh). Every warning in our own code is an error here.
test: export WERROR = ON
test: deps-test configure-test
	@tools/timed.sh "release build" cmake --build $(BUILD) -j $(JOBS)
	@tools/timed.sh "release tests beside the sanitizer pass" \
		$(MAKE) --no-print-directory -j 2 --output-sync=target test-release test-sanitized
	@tools/timed.sh "soak" $(MAKE) --no-print-directory test-soak
	@tools/timed.sh "package build and shipping checks" $(MAKE) --no-print-directory test-shipping
	@tools/timed.sh "fuzzing" $(MAKE) --no-print-directory test-fuzz

test-release:
	@cd $(BUILD) && ../tools/timed.sh "release tests" ctest --output-on-failure -j $(JOBS) -LE 'shipping|soak'

# The sanitizer build keeps only line tables for debugging (-g1): enough for a
# report to name files, lines and the functions the leak suppressions match.
# It is built with clang (installed for the fuzz targets anyway), which builds
# it with about a third less processor time than g++; the release build stays g++.
test-sanitized:
	@CC=clang CXX=clang++ cmake -S . -B $(ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
		-DGLOMIX_SANITIZE=ON -DCMAKE_CXX_FLAGS_DEBUG=-g1 $(werror_flag) >/dev/null
	@tools/timed.sh "sanitizer build" nice -n 10 cmake --build $(ASAN) -j $(JOBS) --target glomix_tests glomix_rules_tests
	@cd $(ASAN) && ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
		../tools/timed.sh "sanitizer tests" ctest --output-on-failure -j $(JOBS) -L unit

test-soak:
	@cd $(BUILD) && ctest --output-on-failure -L soak

test-shipping: package
	@cd $(BUILD) && ../tools/timed.sh "shipping checks" ctest --output-on-failure -L shipping

test-fuzz:
	GLOMIX_WERROR=$(WERROR) fuzz/run.sh -b $(FUZZ) -t $(FUZZ_TEST_TIME)

# A headless player plays SOAK_GAMES whole games through every screen; prints
# resident memory over the games and the time taken (make test plays 100).
soak: deps-test configure-test
	cmake --build $(BUILD) -j $(JOBS) --target glomix_soak
	$(BUILD)/glomix_soak $(SOAK_GAMES)

# Every file and picture reader and the rules under libFuzzer (clang, its own
# build folder); prints the inputs tried per target and any report.
fuzz: deps-test
	fuzz/run.sh -b $(FUZZ) -t $(FUZZ_TIME)

# The package is built apart, as Debian builds its packages: for /usr, with the
# command in /usr/games and Debian's hardening flags.
package: export DEB_BUILD_MAINT_OPTIONS = hardening=+all
package: deps-package
	@cmake -S . -B $(PKG) -G Ninja -DCMAKE_BUILD_TYPE=Release \
		-DGLOMIX_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr -DGLOMIX_BINDIR=games $(werror_flag) \
		"-DCMAKE_CXX_FLAGS=$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CXXFLAGS)" \
		"-DCMAKE_EXE_LINKER_FLAGS=$$(dpkg-buildflags --get LDFLAGS)" >/dev/null
	cmake --build $(PKG) -j $(JOBS)
	cd $(PKG) && cpack -G DEB
	@ls $(PKG)/glomix_*.deb

bench: deps-test
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLOMIX_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	./build-bench/glomix_bench

deps:
	@tools/setup-deps.sh run

deps-test:
	@tools/setup-deps.sh test

deps-package:
	@tools/setup-deps.sh package

# What CI runs (root only): fresh Debian 13 and 12 roots, `make run` in each closed by
# the close box, then `make test` in each. Only committed work is cloned.
fresh-check:
	.ci/run

clean:
	rm -rf $(BUILD) $(ASAN) $(PKG) $(FUZZ) build-bench build-smoke
