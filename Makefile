# Two entry points: `make run` builds the engine (Release) and starts it in xboard mode;
# `make test` builds the sanitized test build and runs every test through CTest.
JOBS ?= $(shell nproc)
# xboard, fairymax and xvfb: the end-to-end games against a real interface and opponent;
# libgaviotatb-dev (with zlib1g-dev, which its static library needs) reads the endgame tablebases,
# and gaviotatb brings the three-men tables that the tablebase tests probe; pgn-extract makes the
# clean copies of saved games that the book from those games is compared with; strace holds a
# book step between its two renames to show that no signal falls there
APT_PACKAGES = cmake g++ make libgtest-dev xboard fairymax xvfb libgaviotatb-dev zlib1g-dev gaviotatb pgn-extract strace

.PHONY: run test build bench deps clean

deps:
	@missing=""; for p in $(APT_PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; fi

# The Release build is profile-guided (GCC): an instrumented copy in build/profile runs a short
# bench (a search to 8 plies and perft 5) whenever its binaries have changed, and build/release
# is compiled from the counts that run leaves, all of it anew after each such run (an object kept
# from before would be optimised for counts that no longer hold). `make build PGO=0` builds
# without a profile.
PGO ?= 1
RELEASE = cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DTOLVAR_TESTS=OFF

build: deps
ifeq ($(PGO),0)
	$(RELEASE) -DTOLVAR_PROFILE= >/dev/null
else
	cmake -S . -B build/profile -DCMAKE_BUILD_TYPE=Release -DTOLVAR_TESTS=OFF -DTOLVAR_PROFILE=generate >/dev/null
	cmake --build build/profile -j $(JOBS)
	@if [ ! build/profile/trained -nt build/profile/tolvar-bench ]; then \
	  echo "Training the profile: tolvar-bench search 8 and perft 5"; \
	  find build/profile -name '*.gcda' -delete; \
	  build/profile/tolvar-bench search 8 >/dev/null && build/profile/tolvar-bench perft 5 >/dev/null && \
	  touch build/profile/trained && rm -rf build/release; fi
	$(RELEASE) -DTOLVAR_PROFILE=use >/dev/null
	cd build/profile && find . -name '*.gcda' | tar -cf - -T - | tar -xf - -C ../release
endif
	cmake --build build/release -j $(JOBS)

run: build
	./build/release/tolvar

# `make bench` lists the speed measurements; `make bench REV=commit` sets this tree's speed
# side by side with that commit's (bench/compare.sh, which takes further options).
bench: build
	@if [ -n "$(REV)" ]; then bench/compare.sh $(REV); else ./build/release/tolvar-bench; fi

test: deps
	cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVAR_SANITIZE=ON >/dev/null
	cmake --build build/test -j $(JOBS)
	cd build/test && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf build
