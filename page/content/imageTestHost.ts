import { act } from '@testing-library/react';
import { installFakeHost, type FakeHost } from '@framework/testing';

/**
 * For image component tests: a fake host and fake timers around every test. The page-wide
 * caches outlive a test, so each test asks for URLs of its own.
 */
export function useImageTestHost(): {
  host: () => FakeHost;
  settle: (ms?: number) => Promise<void>;
} {
  let host: FakeHost | undefined;
  beforeEach(() => {
    vi.useFakeTimers();
    host = installFakeHost();
  });
  afterEach(() => {
    host?.uninstall();
    vi.useRealTimers();
  });
  return {
    host: () => {
      if (!host) throw new Error('no fake host outside a test');
      return host;
    },
    settle: async (ms = 0) => {
      await act(() => vi.advanceTimersByTimeAsync(ms));
    },
  };
}
