// Injected at document creation, before any page script. Connects to the host's bridge over the
// web channel transport and offers `window.__framework`: invoke, listen and the window label.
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

  // The host's bridge object speaks the web channel's protocol over the transport the engine
  // gives every document (qt.webChannelTransport). This small client knows the one object it
  // needs: it calls `invoke` by its index and hears `reply` and `event`, without the generic
  // client's walk over every value looking for objects to wrap.
  const MESSAGE = {
    signal: 1,
    init: 3,
    idle: 4,
    invokeMethod: 6,
    connectToSignal: 7,
    response: 10,
  };
  const openChannel = (transport) => {
    const sendMessage = (message) => transport.send(JSON.stringify(message));
    let invokeIndex = -1;
    let replyIndex = -1;
    let eventIndex = -1;
    transport.onmessage = (message) => {
      const data = typeof message.data === 'string' ? JSON.parse(message.data) : message.data;
      if (data.type === MESSAGE.signal && data.object === 'bridge') {
        if (data.signal === replyIndex) onReply(...data.args);
        else if (data.signal === eventIndex) onEvent(...data.args);
      } else if (data.type === MESSAGE.response && data.id === 0) {
        const info = data.data.bridge;
        const find = (list, name) => (list.find(([n]) => n === name) ?? [])[1] ?? -1;
        invokeIndex = (info.methods.find(([n]) => n.startsWith('invoke(')) ?? [])[1] ?? -1;
        replyIndex = find(info.signals, 'reply');
        eventIndex = find(info.signals, 'event');
        for (const signal of [replyIndex, eventIndex])
          sendMessage({ type: MESSAGE.connectToSignal, object: 'bridge', signal });
        sendMessage({ type: MESSAGE.idle });
        bridge = {
          invoke: (id, name, args) =>
            sendMessage({
              type: MESSAGE.invokeMethod,
              object: 'bridge',
              method: invokeIndex,
              args: [id, name, args],
              id: id,
            }),
        };
        for (const call of queue.splice(0)) call();
      }
      // Other responses answer `invoke` itself, which returns nothing: the reply signal answers.
    };
    sendMessage({ type: MESSAGE.init, id: 0 });
  };

  const onReply = (id, ok, box) => {
    const call = pending.get(id);
    if (!call) return;
    pending.delete(id);
    const value = box.v;
    if (ok) call.resolve(value ?? null);
    else call.reject(value);
  };

  const onEvent = (event, box) => {
    const set = handlers.get(event);
    if (!set) return;
    const payload = box.v;
    for (const handler of [...set]) {
      try {
        handler(payload);
      } catch (error) {
        console.error(error);
      }
    }
  };

  // The transport appears shortly after document creation; a document that has none after a
  // while (one the host does not serve) gets a clear failure instead of silence.
  const transportDeadline = Date.now() + 10000;
  const connect = () => {
    if (window.qt && window.qt.webChannelTransport) {
      openChannel(window.qt.webChannelTransport);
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
  connect();
})();
