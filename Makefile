# The project's commands. `make test` is what CI runs.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)

# The sanitizer build: its own folder, clang where present (it also builds the fuzzers), else g++.
SANITIZE_DIR ?= build-sanitize
SANITIZE_CC ?= $(shell command -v clang >/dev/null 2>&1 && echo clang || echo gcc)
SANITIZE_CXX ?= $(shell command -v clang++ >/dev/null 2>&1 && echo clang++ || echo g++)
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitize/lsan.supp:print_suppressions=0:use_tls=0

.PHONY: all deps configure build test test-sanitize bench run clean

all: build

deps:
	@scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	scripts/run-tests $(BUILD_DIR) $(JOBS)

# Builds the whole tree with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test under them. The
# leak check leaves thread-local storage out (use_tls=0): under this glibc, LeakSanitizer misreads the
# thread-local blocks of libraries loaded at run time (the components) and its tracer crashes at exit ("Tracer
# caught signal 11"); what only thread-local storage holds is suppressed by library in tests/sanitize/lsan.supp.
# A test whose tracer still crashes at exit after all its tests passed counts as passed only when it is listed
# in tests/sanitize/known-tracer-crash.txt and its output is that crash exactly (scripts/run-tests); every other
# failure fails the run, and no failed test is run again.
test-sanitize: deps
	CC=$(SANITIZE_CC) CXX=$(SANITIZE_CXX) cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DVELMORA_SANITIZE=ON -DVELMORA_BUILD_BENCHMARKS=OFF
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	$(SANITIZER_ENV) scripts/run-tests $(SANITIZE_DIR) $(JOBS)

bench: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target velmora_benchmarks
	scripts/with-postgres cmake --build $(BUILD_DIR) --target run_benchmarks

# Builds the workstation and starts it at its login form; the first start creates the database.
run: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target velmora register_components
	$(BUILD_DIR)/main/velmora

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR)
