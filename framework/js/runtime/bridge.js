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
  const queue = [];

  const parse = (text) => (text === '' ? null : JSON.parse(text));

  const send = (name, args) =>
    new Promise((resolve, reject) => {
      const id = nextCall++;
      pending.set(id, { resolve, reject });
      const call = () => bridge.invoke(id, name, JSON.stringify(args ?? {}));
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

  // The transport object appears shortly after document creation.
  const connect = () => {
    if (!window.qt || !window.qt.webChannelTransport) {
      setTimeout(connect, 0);
      return;
    }
    new QWebChannel(window.qt.webChannelTransport, onChannel);
  };

  const onChannel = (channel) => {
    bridge = channel.objects.bridge;
    bridge.reply.connect((id, ok, valueJson) => {
      const call = pending.get(id);
      if (!call) return;
      pending.delete(id);
      const value = parse(valueJson);
      if (ok) call.resolve(value);
      else call.reject(value);
    });
    bridge.event.connect((event, payloadJson) => {
      const set = handlers.get(event);
      if (!set) return;
      const payload = parse(payloadJson);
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
