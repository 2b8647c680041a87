# The two commands: `make run` sets everything up and plays; `make test` sets
# everything up and runs every test (then the unit and screen tests again under
# AddressSanitizer + UndefinedBehaviorSanitizer). `make package` builds the
# Debian package build-deb/glomix_<version>_<arch>.deb (the end-to-end tests
# install that one).
JOBS ?= $(shell nproc)
BUILD := build
ASAN := build-asan
PKG := build-deb

.PHONY: run test test-release test-sanitized test-shipping build deps deps-test deps-package configure \
	package bench clean

run: deps build
	GLOMIX_BIN=$(CURDIR)/$(BUILD)/glomix GLOMIX_DATA=$(CURDIR)/data packaging/glomix

build: configure
	cmake --build $(BUILD) -j $(JOBS) --target glomix

configure:
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release

# The suite proper (unit and end-to-end tests of the release build, and the unit
# tests again under the sanitizers) comes first; the checks of what is shipped
# (the Debian package and the screenshots, label "shipping") come after it. The
# release tests and the sanitizer pass run side by side: the end-to-end tests
# mostly wait on the game while the sanitizer build keeps the processors busy
# (it runs at a lower priority, so the game under test is not starved). Each
# phase reports its time (tools/timed.sh).
test: deps-test configure
	@tools/timed.sh "release build" cmake --build $(BUILD) -j $(JOBS)
	@tools/timed.sh "release tests beside the sanitizer pass" \
		$(MAKE) --no-print-directory -j 2 --output-sync=target test-release test-sanitized
	@tools/timed.sh "package build and shipping checks" $(MAKE) --no-print-directory test-shipping

test-release:
	@cd $(BUILD) && ../tools/timed.sh "release tests" ctest --output-on-failure -j $(JOBS) -LE shipping

# The sanitizer build keeps only line tables for debugging (-g1): enough for a
# report to name files and lines, at less build time than full debug data.
test-sanitized:
	@[ -f $(ASAN)/build.ninja ] || cmake -S . -B $(ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGLOMIX_SANITIZE=ON \
		-DCMAKE_CXX_FLAGS_DEBUG=-g1
	@tools/timed.sh "sanitizer build" nice -n 10 cmake --build $(ASAN) -j $(JOBS) --target glomix_tests
	@cd $(ASAN) && ASAN_OPTIONS=detect_leaks=0 ../tools/timed.sh "sanitizer tests" ctest --output-on-failure -j $(JOBS) -L unit

test-shipping: package
	@cd $(BUILD) && ../tools/timed.sh "shipping checks" ctest --output-on-failure -L shipping

# The package is built apart, as Debian builds its packages: for /usr, with the
# command in /usr/games and Debian's hardening flags.
package: export DEB_BUILD_MAINT_OPTIONS = hardening=+all
package: deps-package
	@[ -f $(PKG)/build.ninja ] || cmake -S . -B $(PKG) -G Ninja -DCMAKE_BUILD_TYPE=Release \
		-DGLOMIX_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr -DGLOMIX_BINDIR=games \
		"-DCMAKE_CXX_FLAGS=$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CXXFLAGS)" \
		"-DCMAKE_EXE_LINKER_FLAGS=$$(dpkg-buildflags --get LDFLAGS)"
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

clean:
	rm -rf $(BUILD) $(ASAN) $(PKG) build-bench
