# Two commands do everything on a fresh machine: `make run` and `make test`.
BUILD_DIR ?= build/release
ASAN_DIR ?= build/asan
TSAN_DIR ?= build/tsan
RUN_DIR ?= $(CURDIR)/run
JOBS ?= $(shell nproc)

.PHONY: all deps build run test netfs-test shuffle-test asan-build asan-test tsan-test clean

all: build

deps:
	@scripts/install-deps

# Line tables only (-g1): backtraces still name file and line, and every compile takes about
# a quarter less time than with full debug information.
$(BUILD_DIR)/build.ninja:
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"

build: deps $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR) -j $(JOBS)

# `make run` builds only what it runs: the two programs, the setup folder and the tool that
# installs from it with the setup program's worker (a new system the first time, then a
# reinstallation that keeps the data, so the new build runs); the tests and benchmarks are
# built by `make test`.
RUN_TARGETS = setup_folder twk_install

run: deps $(BUILD_DIR)/build.ninja
	cmake --build $(BUILD_DIR) -j $(JOBS) --target $(RUN_TARGETS)
	"$(BUILD_DIR)/twk_install" "$(BUILD_DIR)/setup" "$(RUN_DIR)/BRK"
	"$(RUN_DIR)/BRK/twk" "" "$(RUN_DIR)/BRK" "$(RUN_DIR)/BRK"

# The tests through a network file system's two mounts (label netfs) run apart, by
# scripts/netfs-test: they take minutes and want the mounts to themselves.
test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) -LE 'netfs|officefs'

# The locks, lists and job commits between two workstations on a network file system mounted
# twice on this machine (root, FUSE; see scripts/netfs-test).
netfs-test: build
	scripts/netfs-test $(BUILD_DIR)

# Each test program run whole in a new order (CTest runs them in shards): a test that leans
# on another's leftovers fails here even when the two fall in different shards. A failing
# program's output names the seed that reproduces the order (--gtest_random_seed).
shuffle-test: build
	cd $(BUILD_DIR) && find . -maxdepth 1 -name 'test_*' -type f -perm -u+x | sort | \
	  xargs -P $(JOBS) -I{} sh -c 'QT_QPA_PLATFORM=offscreen {} --gtest_shuffle --gtest_brief=1 >{}.shuffled.log 2>&1 \
	  || { cat {}.shuffled.log; echo "{} failed when run whole in a new order"; exit 1; }'

# -O1 and line tables only: the sanitizers still name file and line, and the build and the
# suite both run in about half the time of -O0 -g.
$(ASAN_DIR)/build.ninja:
	cmake -S . -B $(ASAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTWK_SANITIZE=ON -DTWK_BUILD_BENCH=OFF \
	  "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1 -fno-optimize-sibling-calls"

asan-build: deps $(ASAN_DIR)/build.ninja
	cmake --build $(ASAN_DIR) -j $(JOBS)

asan-test: asan-build
	cd $(ASAN_DIR) && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS) -LE 'netfs|officefs'

# The nesting engine runs its two optimisers on worker threads, pricing its walk and the
# setup forms the installation and backup, all asking through the window hand-over: their
# tests also run under ThreadSanitizer (kept out of .ci/run: a build of its own). A child
# started through QProcess leaves the checker blind to the starting thread's locks, so
# the platform test that starts one is left out here.
TSAN_PLATFORM_FILTER = --gtest_filter=-NamedMutex.HeldByAnotherProcessUntilItEndsOrDies
# The same for the nests' lost-lock tests, which start the second workstation's program while
# the nest's threads run: the checker then reports races in later tests that are not there.
TSAN_NESTING_FILTER = --gtest_filter=-NestRunTest.ALostLock*:PlateNestingRunTest.ALostLock*
# The print run's tests: the body on its worker, the printer, PDF, text and preview renderers
# on theirs, Cancel and Abort, and the prints to a private cupsd. Those start children
# (cupsd, pdftotext) while Qt's threads run; each child only execs, so forking is let be.
TSAN_REPORTS_FILTER = --gtest_filter=PrintoutStartFinish.*:FinishThroughTheProgramsRenderers.*:Preview.*:ProgressDialog.*:PrintDialogFrame*:ListReportDialogs.*:PrintToQueues.*:NestedToQueues.*
$(TSAN_DIR)/build.ninja:
	cmake -S . -B $(TSAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTWK_BUILD_BENCH=OFF \
	  -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread

tsan-test: deps $(TSAN_DIR)/build.ninja
	cmake --build $(TSAN_DIR) -j $(JOBS) --target test_nesting test_nesting_windows test_estimating test_estimating_windows test_setup_windows test_platform test_reports_windows
	cd $(TSAN_DIR) && QT_QPA_PLATFORM=offscreen TSAN_OPTIONS="halt_on_error=1 suppressions=$(CURDIR)/tests/tsan-qt.supp" \
	  ./test_nesting $(TSAN_NESTING_FILTER)
	cd $(TSAN_DIR) && for t in test_nesting_windows test_estimating test_estimating_windows test_setup_windows; do \
	  QT_QPA_PLATFORM=offscreen TSAN_OPTIONS="halt_on_error=1 suppressions=$(CURDIR)/tests/tsan-qt.supp" ./$$t || exit 1; done
	cd $(TSAN_DIR) && QT_QPA_PLATFORM=offscreen TSAN_OPTIONS="halt_on_error=1 suppressions=$(CURDIR)/tests/tsan-qt.supp" \
	  ./test_platform $(TSAN_PLATFORM_FILTER)
	cd $(TSAN_DIR) && QT_QPA_PLATFORM=offscreen TSAN_OPTIONS="halt_on_error=1 die_after_fork=0 suppressions=$(CURDIR)/tests/tsan-qt.supp" \
	  ./test_reports_windows $(TSAN_REPORTS_FILTER)

clean:
	rm -rf build
