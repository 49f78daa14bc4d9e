# Two entry points: `make run` builds the engine (Release) and starts it in xboard mode;
# `make test` builds the sanitized test build and runs every test through CTest.
JOBS ?= $(shell nproc)
# xboard, fairymax and xvfb: the end-to-end games against a real interface and opponent
APT_PACKAGES = cmake g++ make libgtest-dev xboard fairymax xvfb

.PHONY: run test build bench deps clean

deps:
	@missing=""; for p in $(APT_PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; fi

build: deps
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DTOLVAR_TESTS=OFF >/dev/null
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
