/** Starts a callback without waiting for it; its failure shows nothing (the inputs say the rest). */
export const quietly =
  <A extends unknown[]>(action: (...args: A) => Promise<unknown>) =>
  (...args: A): void =>
    void action(...args).catch(() => undefined);
