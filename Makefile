# make run   — install what is missing, build, start Ombrix
# make test  — the same set-up, then every test (host, page, end-to-end)
# make bench — the same set-up, then the benchmarks
# make package — the same set-up, then the Debian package build/ombrix_<version>_amd64.deb
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: run test bench setup page host test-host test-page test-e2e format

run: host
	./$(BUILD)/ombrix

test: host
	$(MAKE) test-host test-page test-e2e

setup:
	tools/setup.sh

page: setup
	tools/prepare-assets.sh
	npm run build

host: page
	cmake -S . -B $(BUILD) -G Ninja
	cmake --build $(BUILD) -j $(JOBS)

test-host:
	tests/run-host-tests.sh $(BUILD)

test-page:
	TZ=Europe/Berlin npx vitest run
	TZ=America/New_York npx vitest run page/notify page/store page/screens

test-e2e:
	tests/e2e/run.sh $(BUILD)

bench: host
	bench/run.sh $(BUILD)

.PHONY: package
package: host
	cmake --build $(BUILD) --target package

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')
	npx prettier --write page framework/js tests/e2e bench
