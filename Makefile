# The project's commands. `make test` is what CI runs.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

.PHONY: all deps configure build test bench run clean

all: build

deps:
	@scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	scripts/run-tests $(BUILD_DIR) $(JOBS)

bench: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target velmora_benchmarks
	scripts/with-postgres cmake --build $(BUILD_DIR) --target run_benchmarks

# Builds the workstation and starts it at its login form; the first start creates the database.
run: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target velmora register_components
	$(BUILD_DIR)/main/velmora

clean:
	rm -rf $(BUILD_DIR)
