# The project's commands. Each installs what is missing first, so each works on
# a fresh Debian 12 machine.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
THREAD_SANITIZE_BUILD ?= build-tsan
JOBS ?= $(shell nproc)
# A test that hangs fails after this many seconds instead of holding the run.
TEST_TIMEOUT ?= 900
CMAKE_FLAGS ?=

.PHONY: deps build test check demo bench clean

deps:
	tools/install-deps

build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure --timeout $(TEST_TIMEOUT) -j $(JOBS)

# The tests again under AddressSanitizer and UndefinedBehaviorSanitizer, and
# under ThreadSanitizer (stages on their own threads, shutdown from another
# thread, the preview writer's worker): any report fails the check.
check: test
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
	    -DXPS_SANITIZE=address,undefined -DXPS_BUILD_BENCHMARKS=OFF $(CMAKE_FLAGS)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	    ctest --test-dir $(SANITIZE_BUILD) --output-on-failure --timeout $(TEST_TIMEOUT) -j $(JOBS)
	cmake -S . -B $(THREAD_SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DXPS_SANITIZE=thread -DXPS_BUILD_BENCHMARKS=OFF $(CMAKE_FLAGS)
	cmake --build $(THREAD_SANITIZE_BUILD) -j $(JOBS)
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	    ctest --test-dir $(THREAD_SANITIZE_BUILD) --output-on-failure --timeout $(TEST_TIMEOUT) -j $(JOBS)
	$(MAKE) fuzz-build
	fuzz/run-fuzzers $(FUZZ_BUILD) replay

# The bundled sample job through the default pipeline of all eight filters,
# with the bundled user ticket: demo/out/sample.xps in, demo/out/sample-out.xps
# out; then the same sample with a job ticket asking for 4-up, out as
# demo/out/sample-4up-out.xps; and their pages as PNG files where mutool is
# installed (drawn without colour management, which Debian's MuPDF is built
# without).
DEMO_OUT = demo/out
demo: build
	mkdir -p $(DEMO_OUT)
	rm -f $(DEMO_OUT)/sample-out.xps $(DEMO_OUT)/sample-out-*.png
	rm -f $(DEMO_OUT)/sample-4up-out.xps $(DEMO_OUT)/sample-4up-out-*.png
	$(BUILD)/bin/make_demo_sample $(DEMO_OUT)/sample.xps
	$(BUILD)/bin/xpspipe run --ticket demo/user-ticket.xml $(DEMO_OUT)/sample.xps $(DEMO_OUT)/sample-out.xps
	$(BUILD)/bin/make_demo_sample --nup 4 $(DEMO_OUT)/sample-4up.xps
	$(BUILD)/bin/xpspipe run --ticket demo/user-ticket.xml $(DEMO_OUT)/sample-4up.xps $(DEMO_OUT)/sample-4up-out.xps
	@if command -v mutool >/dev/null 2>&1; then \
	    mutool draw -q -N -r 96 -o $(DEMO_OUT)/sample-out-%d.png $(DEMO_OUT)/sample-out.xps && \
	    mutool draw -q -N -r 96 -o $(DEMO_OUT)/sample-4up-out-%d.png $(DEMO_OUT)/sample-4up-out.xps && \
	    echo "demo: $(DEMO_OUT)/sample-out.xps and $(DEMO_OUT)/sample-4up-out.xps (4-up), their pages as PNG files beside them"; \
	else \
	    echo "demo: $(DEMO_OUT)/sample-out.xps and $(DEMO_OUT)/sample-4up-out.xps (4-up) (mutool is not installed: no page renders)"; \
	fi

# The libFuzzer targets of fuzz/, built with clang (every library with
# fuzzer-no-link, AddressSanitizer and UBSan). `check` replays each seed
# corpus once; `fuzz` runs every target FUZZ_SECONDS on a copy of its corpus
# and leaves what it finds in $(FUZZ_BUILD)/fuzz-artifacts/.
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 30

.PHONY: fuzz fuzz-build

fuzz-build: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DXPS_BUILD_FUZZERS=ON -DXPS_BUILD_BENCHMARKS=OFF $(CMAKE_FLAGS) -DXPS_SANITIZE=
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target xps_fuzzers

fuzz: fuzz-build
	fuzz/run-fuzzers $(FUZZ_BUILD) explore $(FUZZ_SECONDS)

# The performance report: every job beside its floor, one table of ratios
# (README, "Performance"). BENCH_ARGS: --runs N, --big-pages N, --keep FOLDER.
bench: build
	$(BUILD)/bin/bench_report $(BENCH_ARGS)
	@for b in $(BUILD)/bin/bench_*; do case "$$b" in */bench_report|*/bench_child_peak) ;; *) [ -x "$$b" ] && "$$b" ;; esac; done

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(THREAD_SANITIZE_BUILD) $(FUZZ_BUILD)
