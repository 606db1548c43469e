# Front door of the project. `make play` builds and opens the game; `make test` builds and runs
# every test; `make check` runs the quick kinds of test. All install missing Debian packages first.
BUILD      ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
JOBS       ?= $(shell nproc)
PREFIX     ?= /usr/local
CMAKE_ARGS ?=

.PHONY: all deps configure build play install web web-serve check test test-asan test-tsan update-pictures fuzz bench contact-sheet format check-format check-commits clean

all: build

deps:
	@bash scripts/setup.sh

$(BUILD)/build.ninja: | deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS) >/dev/null

configure: deps $(BUILD)/build.ninja

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

play: build
	$(BUILD)/platform/desktop/pawvella $(ARGS)

# The browser version in build-web/ (Emscripten; the resources come from the native build).
web: configure
	@BUILD=$(BUILD) WEB_BUILD=build-web JOBS=$(JOBS) bash scripts/web-build.sh

web-serve: web
	@node platform/web/serve.mjs build-web $(or $(PORT),8080)

# The game, its resources, a launcher, icons and its AppStream description under PREFIX
# (DESTDIR is honoured too, for packaging).
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

# The quick kinds of test for everyday work (see tests/CMakeLists.txt for the kinds): the engine,
# the screens, the pictures and the hosts' own cases, without the whole-game plays, the real
# window, the browser and the monkey. Needs no browser build.
CHECK_LABELS := ^(engine|screens|pictures|hosts)$$
check: build
	@bash scripts/check-test-kinds.sh $(BUILD)
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) -L '$(CHECK_LABELS)' -LE '^whole-game$$'

# Everything, as CI runs it.
test: build web
	@bash scripts/check-test-kinds.sh $(BUILD)
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

$(ASAN_BUILD)/build.ninja: | deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPAWVELLA_SANITIZE=ON -DPAWVELLA_BENCH=OFF $(CMAKE_ARGS) >/dev/null

test-asan: deps $(ASAN_BUILD)/build.ninja
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# After a deliberate change to what a screen shows: draws every pinned screen anew and replaces
# the reference pictures in tests/pictures/references.
update-pictures: build
	@bash scripts/update-pictures.sh $(BUILD) $(JOBS)

$(TSAN_BUILD)/build.ninja: | deps
	@cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPAWVELLA_SANITIZE_THREAD=ON -DPAWVELLA_BENCH=OFF $(CMAKE_ARGS) >/dev/null

# The JNI library under the thread sanitizer, driven by the JVM host tests (callbacks and hostile
# calls from other threads). Only what those tests need is built.
test-tsan: deps $(TSAN_BUILD)/build.ninja
	@cmake --build $(TSAN_BUILD) -j $(JOBS) --target pawvella_jni jvm_full_host jvm_partial_host jvm_bare_host assets
	@ctest --test-dir $(TSAN_BUILD) --output-on-failure --no-tests=error -j $(JOBS) -R '^jvm\.'

fuzz: deps
	@JOBS=$(JOBS) bash scripts/fuzz.sh

bench: build
	@cmake --build $(BUILD) --target benchmarks -j $(JOBS)
	@bash bench/run.sh $(BUILD)

contact-sheet: build
	@cmake --build $(BUILD) --target contact-sheet

format:
	@git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i

# Fails, naming the files, when a tracked C++ file is not formatted (CI runs it first).
check-format: deps
	@bash scripts/check-format.sh

# Fails, naming them, on commits whose subject is over 72 characters or that have no body saying
# why (only commits after the revision the habit began at; CI runs it too).
check-commits:
	@bash scripts/check-commits.sh

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) build-fuzz build-web
