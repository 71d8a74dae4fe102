# The two commands of the README: `make run` and `make test`.
# Both install only the Debian packages that are missing, then build with CMake and Ninja.

# The packages the build and the suite need are debian/control's Build-Depends, and only there: `make run`
# installs those of the program's build (the nocheck profile leaves out the suite's), with build-essential,
# whose dpkg-dev gives the flags the program is built with (dpkg-buildflags); `make test` installs them
# all. On top of them, the developer's tools that no build of the package needs: the fuzz targets need
# clang's runtime; and the checks labelled `once` (below) need the rest: the package test checks the
# package with lintian, hardening-check (devscripts) and blhc; in roots made by mmdebstrap it installs it,
# where man (man-db) must find its page, and builds it with no network (iproute2 brings the loopback up);
# autopkgtest runs the package's own tests, and piuparts installs and purges it (asking adequate what the
# installed package lacks); the style checks run clang-format and clang-tidy (tools/check-tidy says why
# its version 22). Where those checks are left out (ONCE_CHECKS=no), so are their tools.
FUZZ_PACKAGES := clang libclang-rt-dev
ONCE_PACKAGES := lintian mmdebstrap iproute2 devscripts blhc man-db autopkgtest piuparts adequate clang-format \
                 clang-tidy-22
TEST_PACKAGES = $(FUZZ_PACKAGES) $(if $(filter no,$(ONCE_CHECKS)),,$(ONCE_PACKAGES))

BUILD_DIR := build
ASAN_DIR  := build-asan
BENCH_DIR := build-bench
FUZZ_DIR  := build-fuzz
JOBS      ?= $(shell nproc)

PREFIX ?= /usr/local
VERSION := $(shell ./tools/version)

# The flags Debian builds its packages with, every hardening feature on (as debian/rules asks), in the
# environment of the configure step, which reads them. `make run` and the release suite build what the
# package ships.
DEBIAN_FLAGS := eval "$$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)" &&
DEBIAN_BUILD := -DCMAKE_BUILD_TYPE=None

.PHONY: run test test-release test-sanitized test-fuzz test-fresh build install package source dist pictures bench \
        fuzz fuzz-build deps build-deps clean

run: build
	./$(BUILD_DIR)/morse-numbers

# The first configure leaves the tests out, so that `make run` needs only the build packages. Every build
# configures again, so that changed flags are built.
build: build-deps
	$(DEBIAN_FLAGS) cmake -S . -B $(BUILD_DIR) -G Ninja $(DEBIAN_BUILD) \
	  $$(test -f $(BUILD_DIR)/CMakeCache.txt || echo -DBUILD_TESTING=OFF)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target morse-numbers

# Honours PREFIX and DESTDIR, as `cmake --install` does.
install: build
	cmake --install $(BUILD_DIR) --prefix $(PREFIX) --strip

# The Debian package, built as Debian builds it (dpkg-buildpackage, the suite included unless
# DEB_BUILD_OPTIONS has nocheck), in $(BUILD_DIR)/package.
package: deps
	./tools/build-package $(BUILD_DIR)/package

# The Debian source package of the tree (.dsc and .tar.xz), in $(BUILD_DIR)/source.
source:
	./tools/build-source $(BUILD_DIR)/source

# The release tarball of the committed HEAD, the same bytes every time: git archive gives each file the
# commit's time, and gzip -n leaves out a name and time of its own. Its modes are rw-r--r-- and rwxr-xr-x
# (tar.umask: git's own default leaves files group-writable).
dist:
	mkdir -p $(BUILD_DIR)
	git -c tar.umask=0022 archive --format=tar --prefix=morse-numbers-$(VERSION)/ -o $(BUILD_DIR)/morse-numbers-$(VERSION).tar HEAD
	gzip -n -9 -f $(BUILD_DIR)/morse-numbers-$(VERSION).tar

# The builds of `make test` treat every compiler warning as an error.
STRICT := -DMORSE_WERROR=ON

# The whole suite runs twice: on the release build, and under AddressSanitizer and UndefinedBehaviorSanitizer;
# then a short run of each fuzz target. The three run one after another even when one fails, so that
# every failure shows; `make test` fails at the end if any did.
test: deps
	$(MAKE) --keep-going -j1 test-release test-sanitized test-fuzz

# The checks labelled `once` look at the sources and the package's bytes rather than at the program (the
# style, the reproducible package, the release tarball). They run on the machine; the fresh roots of
# `make test-fresh` leave them out (ONCE_CHECKS=no).
ONCE_CHECKS ?= yes
LEFT_OUT := $(if $(filter no,$(ONCE_CHECKS)),--label-exclude once)

test-release:
	$(DEBIAN_FLAGS) cmake -S . -B $(BUILD_DIR) -G Ninja $(DEBIAN_BUILD) -DBUILD_TESTING=ON $(STRICT)
	cmake --build $(BUILD_DIR) -j $(JOBS)
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS) $(LEFT_OUT)

test-sanitized:
	cmake -S . -B $(ASAN_DIR) -G Ninja -DBUILD_TESTING=ON -DMORSE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug $(STRICT)
	cmake --build $(ASAN_DIR) -j $(JOBS)
	cd $(ASAN_DIR) && ctest --output-on-failure -j $(JOBS)

test-fuzz:
	$(MAKE) fuzz-build FUZZ_OPTIONS="$(STRICT)"
	cmake --build $(FUZZ_DIR) --target fuzz-smoke

# `make test` again, in a new minimal root of Debian 12 and of Debian 13, as a fresh machine would run it
# (see the README).
# RELEASES=sid runs it in Debian unstable, where uploads go.
RELEASES ?= bookworm trixie

test-fresh:
	@./tools/install-missing git mmdebstrap iproute2 autopkgtest
	for release in $(RELEASES); do ./tools/test-fresh-root $$release || exit; done

# The README's pictures in doc/, made from the real program: a screen page, and an A4 sheet from the
# print server's real filter chain.
pictures: deps
	$(DEBIAN_FLAGS) cmake -S . -B $(BUILD_DIR) -G Ninja $(DEBIAN_BUILD) -DBUILD_TESTING=ON
	cmake --build $(BUILD_DIR) -j $(JOBS) --target make_pictures
	./$(BUILD_DIR)/tests/make_pictures doc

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

build-deps:
	@./tools/install-missing --build-depends=nocheck

deps:
	@./tools/install-missing --build-depends $(TEST_PACKAGES)

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(BENCH_DIR) $(BENCH_DIR)-debian-flags $(FUZZ_DIR)
