# Two commands for users: `make run` and `make test`. Both install what is missing first.
# `make package` builds the Debian packages; `make install` installs into PREFIX.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo

.PHONY: run test bench deps build package install asan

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

bench: build
	@bash tools/bench.sh $(BUILD_DIR)

package: build
	@cmake --build $(BUILD_DIR) --target package

install: build
	@cmake --install $(BUILD_DIR) --prefix $(PREFIX)

# The whole suite under AddressSanitizer and UBSan (its own build tree, build-asan).
asan: deps
	@cmake --preset asan
	@cmake --build --preset asan
	@TAMRIX_CTEST_PRESET=asan bash tools/test.sh build-asan
