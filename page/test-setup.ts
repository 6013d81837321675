import '@testing-library/jest-dom/vitest';

// jsdom gives the document the focus only once an element took it; a test's window is the one
// the user works in.
beforeEach(() => {
  if (typeof document !== 'undefined') vi.spyOn(document, 'hasFocus').mockReturnValue(true);
});
