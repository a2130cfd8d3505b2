# make run [ARGS=script.r]   install what is missing, build the interpreter, start the console (or run a script)
# make test                  install, build, run every test (ends with ctest's summary)
# make bench                 build and run the benchmarks against Python 3 and Lua 5.4
# make fuzz [FUZZ_SECONDS=n]  build the fuzz targets (clang, sanitizers) and run each for n seconds
# make test-asan             the whole suite built with AddressSanitizer and UBSan (clang; slow)
BUILD ?= build
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
# The interpreter is built with profile-guided optimisation: an instrumented
# build in $(BUILD)-pgo runs the training scripts (tools/pgo-train.sh), then
# $(BUILD) is compiled with the profile they leave.  PGO=0 builds $(BUILD)
# without a profile (one compilation instead of two).
PGO ?= 1
PGO_BUILD = $(BUILD)-pgo
PGO_PROFILE = $(abspath $(PGO_BUILD))/profile
# Where the instrumented interpreter writes its counts: the same path for
# every checkout, so that every build of the same sources makes the same
# instrumented program (tools/pgo-train.sh trains there, then copies the
# counts to $(PGO_PROFILE)).
PGO_COUNTS = /tmp/rovaz-pgo-training/counts
ifeq ($(PGO),0)
PROFILE_OPTION = -DROVAZ_PROFILE=
else
PROFILE_OPTION = -DROVAZ_PROFILE=use -DROVAZ_PROFILE_DIR=$(PGO_PROFILE)
endif

.PHONY: all deps configure build run test bench clean fuzz test-asan

all: build

deps:
	@sh tools/install-deps.sh

# Brings the profile up to date (when profile-guided) and configures
# $(BUILD); says nothing when there is nothing to do.
configure: SHELL := /bin/bash
configure: deps
ifneq ($(PGO),0)
	@cmake -S . -B $(PGO_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DROVAZ_PROFILE=generate -DROVAZ_PROFILE_DIR=$(PGO_COUNTS) > /dev/null
	@cmake --build $(PGO_BUILD) --target rovaz -j $(JOBS) -- --no-print-directory | grep -v 'Built target'; \
	  exit $${PIPESTATUS[0]}
	@sh tools/pgo-train.sh $(PGO_BUILD)/rovaz $(PGO_PROFILE)
endif
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(PROFILE_OPTION) > /dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Builds only the interpreter, and says nothing when it is up to date.
run: SHELL := /bin/bash
run: configure
	@cmake --build $(BUILD) --target rovaz -j $(JOBS) -- --no-print-directory | grep -v 'Built target'; \
	  exit $${PIPESTATUS[0]}
	@./$(BUILD)/rovaz $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

fuzz: deps
	sh tests/fuzz/run.sh fuzz $(BUILD)/fuzz $(FUZZ_SECONDS)

$(BUILD)-asan/CMakeCache.txt:
	cmake -S . -B $(BUILD)-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DROVAZ_SANITIZE=address

test-asan: deps $(BUILD)-asan/CMakeCache.txt
	cmake --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && ASAN_OPTIONS=detect_leaks=0:replace_intrin=0 ctest --output-on-failure -j $(JOBS)

bench: build
	sh bench/run.sh ./$(BUILD)/rovaz

clean:
	rm -rf $(BUILD) $(BUILD)-pgo $(BUILD)-asan
