// Injected at document creation, before any page script. Connects the web channel and offers
// `window.__framework`: invoke, listen and the window label.
(() => {
  'use strict';
  if (window.__framework) return;

  let nextCall = 1;
  const pending = new Map();
  const handlers = new Map();
  const registrations = new WeakMap();
  let bridge = null;
  let unavailable = null;
  const queue = [];

  // Arguments, answers and payloads are JSON values inside the channel's own messages.
  const send = (name, args) =>
    new Promise((resolve, reject) => {
      if (unavailable) {
        reject(unavailable);
        return;
      }
      const id = nextCall++;
      pending.set(id, { resolve, reject });
      const call = () => bridge.invoke(id, name, args ?? {});
      if (bridge) call();
      else queue.push(call);
    });

  const api = {
    label: '__FRAMEWORK_LABEL__',
    invoke: send,
    async listen(event, handler) {
      let set = handlers.get(event);
      if (!set) {
        set = new Set();
        handlers.set(event, set);
        // Every listen of this event waits for the one host registration, and fails with it.
        registrations.set(set, send('event|listen', { event }));
      }
      set.add(handler);
      try {
        await registrations.get(set);
      } catch (error) {
        set.delete(handler);
        if (set.size === 0 && handlers.get(event) === set) handlers.delete(event);
        throw error;
      }
      let active = true;
      return () => {
        if (!active) return;
        active = false;
        set.delete(handler);
        if (set.size === 0) {
          handlers.delete(event);
          send('event|unlisten', { event }).catch(() => {});
        }
      };
    },
  };
  Object.defineProperty(window, '__framework', { value: api, writable: false });

  // The transport object appears shortly after document creation; a document that has none
  // after a while (one the host does not serve) gets a clear failure instead of silence.
  const transportDeadline = Date.now() + 10000;
  const connect = () => {
    if (window.qt && window.qt.webChannelTransport) {
      new QWebChannel(window.qt.webChannelTransport, onChannel);
      return;
    }
    if (Date.now() < transportDeadline) {
      setTimeout(connect, 10);
      return;
    }
    unavailable = 'host bridge unavailable: the web channel transport never appeared';
    console.error(unavailable);
    queue.length = 0;
    for (const call of pending.values()) call.reject(unavailable);
    pending.clear();
  };

  const onChannel = (channel) => {
    bridge = channel.objects.bridge;
    bridge.reply.connect((id, ok, value) => {
      const call = pending.get(id);
      if (!call) return;
      pending.delete(id);
      if (ok) call.resolve(value ?? null);
      else call.reject(value);
    });
    bridge.event.connect((event, payload) => {
      const set = handlers.get(event);
      if (!set) return;
      for (const handler of [...set]) {
        try {
          handler(payload);
        } catch (error) {
          console.error(error);
        }
      }
    });
    for (const call of queue.splice(0)) call();
  };
  connect();
})();
