# VORAL: `make run` builds and starts voral32; `make test` builds and runs every test.
# Both first install the Debian packages the build needs (as root), or say how.
# Only `make test` builds the test programs: `make run` and `make install` build the two
# programs (and the manual pages) alone.

PACKAGES := cmake g++ make python3 libgtest-dev
# Graphics host: drawing surface, window and their tests.
PACKAGES += libfreetype-dev fonts-ipafont-mincho libsdl2-dev xvfb xdotool x11-apps
# The window manager under which the window's test checks that it leaves the keyboard alone.
PACKAGES += openbox
# Console: line editing and history, and the terminal test.
PACKAGES += libedit-dev tmux
# Scripts as CGI programs: the web server and the client of their test.
PACKAGES += lighttpd curl
# dialogFileOpen: the file chooser it shows.
PACKAGES += zenity

# make bench only: the peer interpreters it measures against (Lisps, and Lua 5.4 and LuaJIT as the
# reference for a fast interpreter), hyperfine and GNU time.
BENCH_PACKAGES := picolisp newlisp tinyscheme clisp guile-3.0 lua5.4 luajit hyperfine time

# make fuzz only: clang's libFuzzer (make test runs a short fuzz smoke when they are installed).
FUZZ_PACKAGES := clang-14 libclang-rt-14-dev

BUILD := build
BENCH_BUILD := build-bench
ASAN_BUILD := build-asan
FUZZ_BUILD := build-fuzz
TORTURE_BUILD := build-torture
GENERAL_BUILD := build-general
TSAN_BUILD := build-tsan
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

.PHONY: all deps bench-deps fuzz-deps configure build run test bench install uninstall fuzz \
        fuzz-programs torture general tsan memcheck clean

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

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

# The programs and their manual pages: all that make install puts in place.
build: configure
	cmake --build $(BUILD) -j $(JOBS) --target voral32 veil builtins_page

run: configure
	cmake --build $(BUILD) -j $(JOBS) --target voral32 veil
	./$(BUILD)/voral32

# Every test reads its standard input from /dev/null, never from the terminal make runs in.
test: configure
	cmake --build $(BUILD) -j $(JOBS)
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVORAL_SANITIZE=ON >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) </dev/null
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS) </dev/null
	$(MAKE) torture
	$(MAKE) general
	$(MAKE) tsan

# make uninstall removes the files of the last make install from this build, and the folders
# that install made for them; tools/install.py keeps that record in $(BUILD)/installed.txt.
install: build
	python3 tools/install.py install --build $(BUILD) --prefix "$(PREFIX)" --destdir "$(DESTDIR)"

uninstall:
	python3 tools/install.py uninstall --build $(BUILD)

# Times every workload of bench/ in a Release build and in the peers, the scaling run and the
# collection pauses; writes bench/RESULTS.md.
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
	cd $(TORTURE_BUILD) && ctest --output-on-failure -j $(JOBS) </dev/null

# The whole suite with the evaluator's fast paths turned off: every form takes the general path,
# so the two are shown to agree.
general: deps
	cmake -S . -B $(GENERAL_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORAL_FAST_PATHS=OFF >/dev/null
	cmake --build $(GENERAL_BUILD) -j $(JOBS)
	cd $(GENERAL_BUILD) && ctest --output-on-failure -j $(JOBS) </dev/null

# The window thread and the interpreter thread under ThreadSanitizer: only the program and the
# window's test, which draws, resizes, closes the window while the program prints, and ends
# with the window open.
tsan: deps
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORAL_TSAN=ON >/dev/null
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target voral32
	cd $(TSAN_BUILD) && ctest --output-on-failure -R '^xwindow$$' </dev/null

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(TORTURE_BUILD) $(GENERAL_BUILD) \
	  $(TSAN_BUILD)
