# The two commands: `make run` sets everything up and plays; `make test` sets
# everything up and runs every test (then the unit and screen tests again under
# AddressSanitizer + UndefinedBehaviorSanitizer, leak detection on: only the
# system libraries' own leaks listed in tests/lsan.supp are let through, told
# apart by whole allocation stacks, which the slow unwinder gives).
JOBS ?= $(shell nproc)
BUILD := build
ASAN := build-asan

.PHONY: run test build deps deps-test configure bench clean

run: deps build
	GLOMIX_BIN=$(CURDIR)/$(BUILD)/glomix GLOMIX_DATA=$(CURDIR)/data packaging/glomix

build: configure
	cmake --build $(BUILD) -j $(JOBS) --target glomix

configure:
	@[ -f $(BUILD)/build.ninja ] || cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release

test: deps-test configure
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@[ -f $(ASAN)/build.ninja ] || cmake -S . -B $(ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGLOMIX_SANITIZE=ON
	cmake --build $(ASAN) -j $(JOBS) --target glomix_tests
	cd $(ASAN) && ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
		ctest --output-on-failure -j $(JOBS) -L unit

bench: deps-test
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DGLOMIX_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	./build-bench/glomix_bench

deps:
	@tools/setup-deps.sh run

deps-test:
	@tools/setup-deps.sh test

clean:
	rm -rf $(BUILD) $(ASAN) build-bench
