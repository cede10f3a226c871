# VORAL: `make run` builds and starts voral32; `make test` builds and runs every test.
# Both first install the Debian packages the build needs (as root), or say how.

PACKAGES := cmake g++ make python3 libgtest-dev
# Graphics host: drawing surface, window and their tests.
PACKAGES += libfreetype-dev fonts-ipafont-mincho libsdl2-dev xvfb xdotool x11-apps
# Console: line editing and history, and the terminal test.
PACKAGES += libedit-dev tmux

# make bench only: the peer interpreters it measures against, hyperfine and GNU time.
BENCH_PACKAGES := picolisp newlisp tinyscheme clisp guile-3.0 hyperfine time

# make fuzz only: clang's libFuzzer (make test runs a short fuzz smoke when they are installed).
FUZZ_PACKAGES := clang-14 libclang-rt-14-dev

BUILD := build
BENCH_BUILD := build-bench
ASAN_BUILD := build-asan
FUZZ_BUILD := build-fuzz
TORTURE_BUILD := build-torture
# make fuzz: seconds each fuzz target runs, and the random-program fuzzer in each of the
# sanitizer and torture builds.
FUZZ_SECONDS ?= 60
# make fuzz-programs: the known faults the program generator leaves out ("all", "none" or a
# list of names; see tests/fuzz/program_fuzz.py). Empty: the generator's own default.
FUZZ_AVOID ?=
JOBS ?= $(shell nproc)
# make install: PREFIX is where the programs go; DESTDIR, when given, is put in front of it.
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all deps bench-deps fuzz-deps build run test bench install fuzz fuzz-programs torture \
	memcheck clean

all: build

# Installs the missing packages of the list $(1) (as root), or says how.
define install_missing
	@missing=""; \
	for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    (apt-get update -qq || true) && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing >/dev/null; \
	  else \
	    echo "Missing packages. Run:"; echo "  sudo apt-get install -y$$missing"; exit 1; \
	  fi; \
	fi
endef

deps:
	$(call install_missing,$(PACKAGES))

bench-deps:
	$(call install_missing,$(BENCH_PACKAGES))

fuzz-deps:
	$(call install_missing,$(FUZZ_PACKAGES))

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/voral32

test: build
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVORAL_SANITIZE=ON >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)
	$(MAKE) torture

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# Times every workload of bench/ in a Release build and in the peers; writes bench/RESULTS.md.
bench: deps bench-deps
	cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release >/dev/null
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target voral32
	python3 bench/run_bench.py --voral $(BENCH_BUILD)/voral32

# Runs each fuzz target (reader, codec and veil, BMP, 3DA) for FUZZ_SECONDS with libFuzzer;
# findings are kept in $(FUZZ_BUILD)/findings. Then the random-program fuzzer (fuzz-programs).
fuzz: deps fuzz-deps
	@status=0; \
	tests/fuzz/run_fuzz.sh $(FUZZ_SECONDS) $(FUZZ_BUILD) || status=1; \
	$(MAKE) --no-print-directory fuzz-programs || status=1; \
	exit $$status

# Random programs at the console: each runs in the sanitizer build and in the torture build,
# which must both end it cleanly and print the same, for FUZZ_SECONDS in each build (twice that
# in all), one run at a time. Each finding is minimized and kept under
# $(ASAN_BUILD)/program-fuzz/findings.
fuzz-programs: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVORAL_SANITIZE=ON >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target voral32
	cmake -S . -B $(TORTURE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVORAL_SANITIZE=ON -DVORAL_GC_TORTURE=ON >/dev/null
	cmake --build $(TORTURE_BUILD) -j $(JOBS) --target voral32
	nice -n 10 python3 tests/fuzz/program_fuzz.py run --differential \
	  --voral $(ASAN_BUILD)/voral32 --voral $(TORTURE_BUILD)/voral32 \
	  --seconds $$(( 2 * $(FUZZ_SECONDS) )) --out $(ASAN_BUILD)/program-fuzz \
	  $(if $(FUZZ_AVOID),--avoid "$(FUZZ_AVOID)")

# The transcript suite under valgrind's memcheck: invalid accesses and lost memory fail a case.
memcheck: build
	$(call install_missing,valgrind)
	tests/memcheck.sh $(BUILD)/voral32 $(BUILD)/veil

# The whole suite with collections at nearly every allocation (a 4-block storage limit).
torture: deps
	cmake -S . -B $(TORTURE_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVORAL_SANITIZE=ON -DVORAL_GC_TORTURE=ON >/dev/null
	cmake --build $(TORTURE_BUILD) -j $(JOBS)
	cd $(TORTURE_BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(TORTURE_BUILD)
