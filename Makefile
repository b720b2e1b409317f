# Thin entry points; the work is done by scripts/, npm and CMake.
SHELL := /bin/bash
JOBS ?= 2
BUILD := build
HOST_BIN := $(BUILD)/host/quaivex

.PHONY: setup wasm app host build run test lint test-app test-host test-e2e test-smoke fuzz fuzz-short bench clean \
	setup-windows windows test-windows package-windows

setup:
	@scripts/setup.sh

# The host's key-derivation library as WebAssembly, for browsers without WebCrypto (part of the app).
WASM_SOURCES := $(wildcard host/src/pbkdf2/*.cpp host/src/pbkdf2/*.h) scripts/build-wasm.sh
wasm: $(BUILD)/wasm/pbkdf2-scalar.wasm $(BUILD)/wasm/pbkdf2-simd.wasm

$(BUILD)/wasm/pbkdf2-%.wasm: $(WASM_SOURCES) | setup
	scripts/build-wasm.sh $* $@

app: setup wasm
	npm run --workspace app build

host: app
	cmake -S host -B $(BUILD)/host -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUAIVEX_WERROR=ON >/dev/null
	cmake --build $(BUILD)/host -j $(JOBS)

build: host

run: build
	@scripts/run.sh $(HOST_BIN)

lint: setup
	npm run --workspace app lint
	npm run --workspace e2e lint
	scripts/check-format.sh

test-app: setup wasm
	npm run --workspace app typecheck
	npm run --workspace app test

# Host unit and integration tests, built with AddressSanitizer and UBSan.
test-host: app
	cmake -S host -B $(BUILD)/host-asan -DCMAKE_BUILD_TYPE=Debug -DQUAIVEX_SANITIZE=ON -DQUAIVEX_WERROR=ON >/dev/null
	cmake --build $(BUILD)/host-asan -j $(JOBS)
	cd $(BUILD)/host-asan && ctest --output-on-failure -j $(JOBS)

test-e2e: build
	QUAIVEX_BIN=$(abspath $(HOST_BIN)) npm run --workspace e2e test

test-smoke: build
	scripts/smoke.sh $(HOST_BIN)

test: lint test-app test-host test-e2e test-smoke fuzz-short

# Windows x86-64 cross-build (MinGW-w64) and its tests under Wine; not part of `make test`.
WIN_BUILD := $(BUILD)/windows
WIN_DEPS := $(BUILD)/windows-deps

setup-windows: setup
	@scripts/setup-windows.sh

windows: app setup-windows
	cmake -S host -B $(BUILD)/host -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUAIVEX_WERROR=ON >/dev/null
	cmake --build $(BUILD)/host --target embed_assets -j $(JOBS)
	cmake -S host -B $(WIN_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(abspath host/cmake/mingw-w64-x86_64.cmake) \
	  -DCMAKE_BUILD_TYPE=Release -DQUAIVEX_WERROR=ON \
	  -DQUAIVEX_EMBED_ASSETS_TOOL=$(abspath $(BUILD)/host/tools/embed_assets) \
	  -DQUAIVEX_BROTLI_SOURCE_DIR=$(abspath $(wildcard $(WIN_DEPS)/brotli-*)) >/dev/null
	cmake --build $(WIN_BUILD) --target quaivex -j $(JOBS)

test-windows: windows
	cmake --build $(WIN_BUILD) -j $(JOBS)
	cd $(WIN_BUILD) && ctest --output-on-failure
	QUAIVEX_WINDOWS_BIN=$(abspath $(WIN_BUILD)/quaivex.exe) npm run --workspace e2e test -- tests/windows-host.e2e.ts

package-windows: windows
	scripts/package-windows.sh $(WIN_BUILD)

# libFuzzer over the request parser and the sharing server's routes (clang, ASan + UBSan).
# A count of executions rather than a time, so what it covers does not depend on the machine's load.
fuzz: app
	scripts/fuzz.sh --runs 5000000

fuzz-short: app
	scripts/fuzz.sh 15

bench: build
	scripts/bench.sh

clean:
	rm -rf $(BUILD) app/dist
