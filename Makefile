# The two commands of the README: `make run` and `make test`.
# Both install only the Debian packages that are missing, then build with CMake and Ninja.

# `make package` needs dpkg-dev (dpkg-shlibdeps) and file, which CPack runs on the binary.
BUILD_PACKAGES := cmake ninja-build g++ pkg-config libncurses-dev libcups2-dev dpkg-dev file
# The package test checks the .deb with lintian and installs it in a root made by mmdebstrap, where man
# (man-db) must find its page. The printed-sheet tests run the real text-to-PDF filters and read the
# PDF back with poppler's pdftotext.
TEST_PACKAGES  := libgtest-dev libvterm-dev ncurses-term faketime cups-daemon cups-client groff-base clang libclang-rt-14-dev \
                  man-db lintian mmdebstrap cups-filters poppler-utils

BUILD_DIR := build
ASAN_DIR  := build-asan
BENCH_DIR := build-bench
FUZZ_DIR  := build-fuzz
JOBS      ?= $(shell nproc)

PREFIX ?= /usr/local

.PHONY: run test test-release test-sanitized test-fuzz test-fresh build install package bench fuzz fuzz-build \
        deps build-deps test-deps clean

run: build
	./$(BUILD_DIR)/morse-numbers

# The first configure leaves the tests out, so that `make run` needs only the build packages.
build: build-deps
	test -f $(BUILD_DIR)/CMakeCache.txt || cmake -S . -B $(BUILD_DIR) -G Ninja -DBUILD_TESTING=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS) --target morse-numbers

# Honours PREFIX and DESTDIR, as `cmake --install` does.
install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX) --strip

package: build
	cd $(BUILD_DIR) && cpack

# The builds of `make test` treat every compiler warning as an error.
STRICT := -DMORSE_WERROR=ON

# The whole suite runs twice: on the release build, and under AddressSanitizer and UndefinedBehaviorSanitizer;
# then a short run of each fuzz target. The three run one after another even when one fails, so that
# every failure shows; `make test` fails at the end if any did.
test: deps
	$(MAKE) --keep-going -j1 test-release test-sanitized test-fuzz

test-release:
	cmake -S . -B $(BUILD_DIR) -G Ninja -DBUILD_TESTING=ON $(STRICT)
	cmake --build $(BUILD_DIR) -j $(JOBS)
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

test-sanitized:
	cmake -S . -B $(ASAN_DIR) -G Ninja -DBUILD_TESTING=ON -DMORSE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug $(STRICT)
	cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && ctest --output-on-failure -j $(JOBS)

test-fuzz:
	$(MAKE) fuzz-build FUZZ_OPTIONS="$(STRICT)"
	cmake --build $(FUZZ_DIR) --target fuzz-smoke

# `make test` again, in a new minimal Debian 12 root, as a fresh machine would run it (see the README).
test-fresh:
	@./tools/install-missing git mmdebstrap
	./tools/test-fresh-root

# libFuzzer targets, built with clang: `make fuzz` runs each for a few minutes (FUZZ_SECONDS).
fuzz: deps fuzz-build
	cmake --build $(FUZZ_DIR) --target fuzz-long

fuzz-build:
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DMORSE_FUZZ=ON -DBUILD_TESTING=OFF $(FUZZ_OPTIONS)
	cmake --build $(FUZZ_DIR) -j $(JOBS)

# The benchmarks, outside `make test`: a Release build at -O2, the level the program ships with.
bench: build-deps
	@./tools/install-missing libbenchmark-dev
	BUILD_DIR=$(BENCH_DIR) ./bench/run-benchmarks.sh

deps: build-deps test-deps

build-deps:
	@./tools/install-missing $(BUILD_PACKAGES)

test-deps:
	@./tools/install-missing $(TEST_PACKAGES)

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(BENCH_DIR) $(FUZZ_DIR)
