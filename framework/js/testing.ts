// A fake host for page tests: commands answer through handlers, events are fired by the test.
import { setHost, type Host, type UnlistenFn } from './core';

export type CommandHandler = (args: Record<string, unknown>) => unknown | Promise<unknown>;

export interface FakeHost extends Host {
  calls: Array<{ command: string; args: Record<string, unknown> }>;
  handle(command: string, handler: CommandHandler): void;
  fire(event: string, payload: unknown): void;
  listenerCount(event: string): number;
  uninstall(): void;
}

export function installFakeHost(label = 'main'): FakeHost {
  const handlers = new Map<string, CommandHandler>();
  const listeners = new Map<string, Set<(payload: unknown) => void>>();
  const fake: FakeHost = {
    label,
    calls: [],
    handle(command, handler) {
      handlers.set(command, handler);
    },
    async invoke(command, args) {
      fake.calls.push({ command, args });
      const handler = handlers.get(command);
      if (!handler) throw `command ${command} not found`;
      return handler(args);
    },
    async listen(event, handler): Promise<UnlistenFn> {
      const set = listeners.get(event) ?? new Set();
      set.add(handler);
      listeners.set(event, set);
      return () => set.delete(handler);
    },
    fire(event, payload) {
      for (const handler of [...(listeners.get(event) ?? [])]) handler(payload);
    },
    listenerCount(event) {
      return listeners.get(event)?.size ?? 0;
    },
    uninstall() {
      setHost(null);
    },
  };
  setHost(fake);
  return fake;
}
