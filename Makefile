# Two commands for users: `make run` and `make test`. Both install what is missing first.
# `make package` builds the Debian packages; `make install` installs into PREFIX.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo

.PHONY: run test faults bench deps build package install fuzz fuzz-corpus soak asan lint

PREFIX ?= /usr/local

deps:
	@bash tools/install-deps.sh

build: deps
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then \
	  cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE); \
	fi
	@cmake --build $(BUILD_DIR)

run: build
	@bash tools/run.sh $(BUILD_DIR)

test: build
	@bash tools/test.sh $(BUILD_DIR)

# The fault suite: every page against a failing service (a few minutes; not in `make test`).
faults: build
	@bash tools/test.sh $(BUILD_DIR) -L faults

bench: build
	@bash tools/bench.sh $(BUILD_DIR)

# Not part of `make test`: each libFuzzer target for FUZZ_SECONDS (default 60) in build-fuzz.
fuzz:
	@bash tools/install-deps.sh --fuzz
	@bash tools/fuzz.sh

# The fuzzers' seeds again, from the reference service's answers.
fuzz-corpus: build
	@bash tools/fuzz.sh --record

# The player for SOAK_MINUTES (default 30) with a report every second; RSS each minute.
soak: build
	@bash tools/soak.sh $(BUILD_DIR)

package: build
	@cmake --build $(BUILD_DIR) --target package

install: build
	@cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# clang-format over the tree, clang-tidy on what this branch changed (BASE=main).
lint: deps
	@bash tools/lint.sh

# The whole suite under AddressSanitizer and UBSan (its own build tree, build-asan).
asan: deps
	@cmake --preset asan
	@cmake --build --preset asan
	@TAMRIX_CTEST_PRESET=asan bash tools/test.sh build-asan
