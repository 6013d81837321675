// A fake Gotify server on loopback for the end-to-end scenarios: the REST paths, the /stream
// WebSocket and the error answers of a real server, with handles to script failures.
//
//   const gotify = await startFakeGotify();
//   gotify.pushMessage({ title: 'Hi', message: 'there', priority: 5 });
//   await gotify.post({ title: 'Hi', message: 'over HTTP, with an application token' });
//   gotify.setAuthFailure(401); gotify.closeStreamsWith(1008); gotify.stall(true);
//   await gotify.goDown(); await gotify.comeUp();
//   await gotify.stop();
//   const onMysql = await startFakeGotify({ database: 'mysql' }); // listed dates less precise
import { createServer } from 'node:http';
import { WebSocketServer } from 'ws';

// 1 x 1 teal PNG, served for every application image: avatars show in screenshots.
const PIXEL = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGPQmtsPAAJLAVdJIJ4zAAAAAElFTkSuQmCC',
  'base64',
);

const DESCRIPTIONS = {
  400: 'Bad Request',
  401: 'you need to provide a valid access token or user credentials to access this api',
  403: 'you are not allowed to access this api',
  404: 'message does not exist',
};

const STATUS_NAMES = {
  400: 'Bad Request',
  401: 'Unauthorized',
  403: 'Forbidden',
  404: 'Not Found',
  502: 'Bad Gateway',
  503: 'Service Unavailable',
};

function errorBody(status) {
  return JSON.stringify({
    error: STATUS_NAMES[status] ?? 'Error',
    errorCode: status,
    errorDescription: DESCRIPTIONS[status] ?? 'error',
  });
}

function sendJson(res, status, value) {
  const body = typeof value === 'string' ? value : JSON.stringify(value);
  res.writeHead(status, {
    'Content-Type': 'application/json',
    'Content-Length': Buffer.byteLength(body),
  });
  res.end(body);
}

function defaultApplications() {
  return [
    {
      id: 1,
      token: 'AfakeAppToken01',
      name: 'Backups',
      description: 'Nightly backup jobs',
      internal: false,
      image: 'image/backups.png',
      defaultPriority: 4,
      lastUsed: null,
    },
    {
      id: 2,
      token: 'AfakeAppToken02',
      name: 'Monitor',
      description: '',
      internal: false,
      image: 'static/defaultapp.png',
      defaultPriority: 0,
      lastUsed: null,
    },
  ];
}

/** A wall-clock time in milliseconds with the fraction, comparable across processes. */
export const preciseNow = () => performance.timeOrigin + performance.now();

// What a real server's database keeps of a message's date, read back by every listing: MySQL's
// datetime(3) milliseconds in the server's zone, PostgreSQL microseconds, often in UTC. Both round
// to what they keep. The stream and a POST's answer carry the server's in-memory time instead:
// nanoseconds in its own zone.
const DATABASES = {
  mysql: { digits: 3, utc: false },
  postgres: { digits: 6, utc: true },
};
const STREAM_DIGITS = 9;

/** Nanoseconds since the epoch, now: the clock's microseconds and a nanosecond tail. */
const nowNanos = () =>
  BigInt(Math.round(preciseNow() * 1000)) * 1000n + (process.hrtime.bigint() % 1000n);

function zoneSuffix(offsetMinutes) {
  if (offsetMinutes === 0) return 'Z';
  const size = Math.abs(offsetMinutes);
  const two = (n) => String(n).padStart(2, '0');
  return `${offsetMinutes < 0 ? '-' : '+'}${two(Math.floor(size / 60))}:${two(size % 60)}`;
}

/** An RFC 3339 text of `nanos`, rounded to `digits` fraction digits, at the zone's offset. */
function dateText(nanos, digits, offsetMinutes) {
  const unit = 10n ** BigInt(STREAM_DIGITS - digits);
  const rounded = ((nanos + unit / 2n) / unit) * unit;
  const local = rounded + BigInt(offsetMinutes) * 60_000_000_000n;
  const seconds = local / 1_000_000_000n;
  const fraction = String(local % 1_000_000_000n)
    .padStart(STREAM_DIGITS, '0')
    .slice(0, digits);
  const clock = new Date(Number(seconds) * 1000).toISOString().slice(0, 19);
  return `${clock}.${fraction}${zoneSuffix(offsetMinutes)}`;
}

/** A whole number query parameter within bounds, its default when absent, else null. */
function intParam(params, name, fallback, min, max) {
  const text = params.get(name);
  if (text === null) return fallback;
  if (!/^\d+$/.test(text)) return null;
  const value = Number(text);
  return value >= min && value <= max ? value : null;
}

function readBody(req) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    req.on('data', (chunk) => chunks.push(chunk));
    req.on('end', () => resolve(Buffer.concat(chunks).toString('utf8')));
    req.on('error', reject);
  });
}

/**
 * `database` ('mysql' or 'postgres') makes listings carry the dates as that database keeps them,
 * while the stream carries them with nanoseconds at `zoneMinutes` from UTC; without it every
 * answer carries the same millisecond text in UTC.
 */
export async function startFakeGotify({
  port = 0,
  token = 'CfakeClientTok1',
  database = null,
  zoneMinutes = 60,
} = {}) {
  const kept = database === null ? null : DATABASES[database];
  if (kept === undefined) throw new Error(`no such database: ${database}`);
  const messages = []; // newest first, as the server lists them
  const instants = new Map(); // message id -> nanoseconds, of the messages dated by the server
  const applications = defaultApplications();
  const requests = []; // { method, url, headers, at } of every request and upgrade
  const pushedAt = new Map(); // message id -> when its frame went to the streams
  const streams = new Set();
  const held = []; // work waiting while stalled
  let nextId = 1;
  let authFailure = null;
  let stalled = false;
  const streamOpenTimes = []; // when each stream was accepted (see `preciseNow`)

  const keyOf = (req) =>
    req.headers['x-gotify-key'] ?? new URL(req.url, 'http://fake').searchParams.get('token');
  const refusal = (req) => authFailure ?? (keyOf(req) === token ? null : 401);
  const applicationOf = (req) => applications.find((app) => app.token === keyOf(req));

  /** Stores a message (filling in id, app and date) and sends it to every stream. */
  function pushMessage(fields = {}) {
    const nanos = nowNanos();
    const message = {
      id: nextId++,
      appid: applications[0]?.id ?? 1,
      title: '',
      message: '',
      priority: 0,
      date: kept === null ? new Date().toISOString() : dateText(nanos, STREAM_DIGITS, zoneMinutes),
      ...fields,
    };
    if (message.id >= nextId) nextId = message.id + 1;
    if (kept !== null && fields.date === undefined) instants.set(message.id, nanos);
    messages.unshift(message);
    const frame = JSON.stringify(message);
    pushedAt.set(message.id, preciseNow());
    everyStream((ws) => ws.send(frame));
    return message;
  }

  /** A message as the database gives it back. */
  function asStored(message) {
    const nanos = instants.get(message.id);
    if (nanos === undefined) return message;
    return { ...message, date: dateText(nanos, kept.digits, kept.utc ? 0 : zoneMinutes) };
  }

  // As the server pages: newest first, ids below `since` (0: from the newest), and `next` only
  // while more remain.
  function listPage(url) {
    const limit = intParam(url.searchParams, 'limit', 100, 1, 200);
    const since = intParam(url.searchParams, 'since', 0, 0, Number.MAX_SAFE_INTEGER);
    if (limit === null || since === null) return null;
    const below = messages.filter((m) => since === 0 || m.id < since);
    const page = below.slice(0, limit).map(asStored);
    const paging = { size: page.length, since: 0, limit };
    if (below.length > limit) {
      paging.since = page[page.length - 1].id;
      const next = new URL(`http://${url.host}/message`);
      next.searchParams.set('limit', String(limit));
      next.searchParams.set('since', String(paging.since));
      paging.next = next.href;
    }
    return { messages: page, paging };
  }

  // Only an application's token may send, as on the real server.
  async function createMessage(req, res) {
    const app = authFailure === null ? applicationOf(req) : undefined;
    if (!app) return sendJson(res, authFailure ?? 401, errorBody(authFailure ?? 401));
    let fields;
    try {
      fields = JSON.parse(await readBody(req));
    } catch {
      return sendJson(res, 400, errorBody(400));
    }
    if (typeof fields?.message !== 'string' || fields.message === '')
      return sendJson(res, 400, errorBody(400));
    const message = pushMessage({
      appid: app.id,
      title: typeof fields.title === 'string' ? fields.title : app.name,
      message: fields.message,
      priority: Number.isInteger(fields.priority) ? fields.priority : app.defaultPriority,
      ...(fields.extras ? { extras: fields.extras } : {}),
    });
    return sendJson(res, 200, message);
  }

  function handle(req, res) {
    const url = new URL(req.url, 'http://fake');
    const path = url.pathname;
    if (req.method === 'GET' && (path.startsWith('/image/') || path.startsWith('/static/'))) {
      res.writeHead(200, { 'Content-Type': 'image/png', 'Content-Length': PIXEL.length });
      return res.end(PIXEL);
    }
    if (req.method === 'POST' && path === '/message') return void createMessage(req, res);
    // The version is public on a real server; only a scripted failure refuses it.
    const status = path === '/version' ? authFailure : refusal(req);
    if (status) return sendJson(res, status, errorBody(status));
    if (req.method === 'GET' && path === '/version')
      return sendJson(res, 200, { version: '2.5.0', commit: 'fake', buildDate: '2024-01-01' });
    if (req.method === 'GET' && path === '/application') return sendJson(res, 200, applications);
    if (req.method === 'GET' && path === '/message') {
      url.host = req.headers.host ?? url.host;
      const page = listPage(url);
      return page ? sendJson(res, 200, page) : sendJson(res, 400, errorBody(400));
    }
    const removal = /^\/message\/(\d+)$/.exec(path);
    if (req.method === 'DELETE' && removal) {
      const index = messages.findIndex((m) => m.id === Number(removal[1]));
      if (index < 0) return sendJson(res, 404, errorBody(404));
      messages.splice(index, 1);
      res.writeHead(200, { 'Content-Length': 0 });
      return res.end();
    }
    sendJson(
      res,
      404,
      JSON.stringify({ error: 'Not Found', errorCode: 404, errorDescription: 'page not found' }),
    );
  }

  const sockets = new WebSocketServer({ noServer: true });
  const server = createServer((req, res) => {
    requests.push({ method: req.method, url: req.url, headers: req.headers, at: preciseNow() });
    if (stalled) held.push(() => handle(req, res));
    else handle(req, res);
  });

  function upgrade(req, socket, head) {
    const refuse = (status) => {
      socket.end(
        `HTTP/1.1 ${status} ${STATUS_NAMES[status]}\r\nContent-Type: application/json\r\n` +
          `Connection: close\r\n\r\n${errorBody(status)}`,
      );
    };
    if (new URL(req.url, 'http://fake').pathname !== '/stream') return refuse(404);
    // Like the real server: a browser page of another origin may not open the stream.
    const origin = req.headers.origin;
    if (origin && new URL(origin).host !== req.headers.host) return refuse(403);
    const status = refusal(req);
    if (status) return refuse(status);
    sockets.handleUpgrade(req, socket, head, (ws) => {
      streams.add(ws);
      streamOpenTimes.push(preciseNow());
      if (stalled) ws._socket.pause();
      ws.on('close', () => streams.delete(ws));
    });
  }

  const upgrading = new Set(); // sockets the HTTP server no longer tracks
  server.on('upgrade', (req, socket, head) => {
    requests.push({ method: 'UPGRADE', url: req.url, headers: req.headers, at: preciseNow() });
    upgrading.add(socket);
    socket.on('close', () => upgrading.delete(socket));
    if (stalled) held.push(() => upgrade(req, socket, head));
    else upgrade(req, socket, head);
  });

  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  const boundPort = server.address().port;
  const url = `http://127.0.0.1:${boundPort}`;
  let up = true;

  function everyStream(run) {
    for (const ws of [...streams]) run(ws);
  }

  /** Every connection cut and the port closed: connects are refused as by a stopped server. */
  async function goDown() {
    if (!up) return;
    up = false;
    everyStream((ws) => ws.terminate());
    for (const socket of upgrading) socket.destroy();
    server.closeAllConnections();
    await new Promise((resolve) => server.close(resolve));
  }

  return {
    url,
    token,
    messages,
    applications,
    requests,

    pushMessage,

    /** The message of this id as a listing gives it. */
    listed(id) {
      const message = messages.find((m) => m.id === id);
      return message && asStored(message);
    },

    /** Sends a message as a program does: POST /message with an application's token. */
    async post(fields, appToken = applications[0].token) {
      const response = await fetch(`${url}/message`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', 'X-Gotify-Key': appToken },
        body: JSON.stringify(fields),
      });
      if (!response.ok) throw new Error(`POST /message answered ${response.status}`);
      return response.json();
    },

    /** When the frame of a message went to the streams (see `preciseNow`). */
    pushedAt: (id) => pushedAt.get(id),

    /** Streams open now, and opened since the start with the time of each. */
    openStreams: () => streams.size,
    streamsOpened: () => streamOpenTimes.length,
    streamOpenTimes,

    /** Sends this text frame as it is, e.g. malformed JSON. */
    sendRaw(text) {
      everyStream((ws) => ws.send(text));
    },

    /** Cuts every stream without a close frame. */
    dropConnections() {
      everyStream((ws) => ws.terminate());
    },

    closeStreamsWith(code, reason = '') {
      everyStream((ws) => ws.close(code, reason));
    },

    /** Every request and upgrade answers this status (401, 403, ...) until set back to null. */
    setAuthFailure(status) {
      authFailure = status;
    },

    /** While on, nothing is answered: requests wait, streams stop reading (no pongs). */
    stall(on) {
      stalled = on;
      everyStream((ws) => (on ? ws._socket.pause() : ws._socket.resume()));
      if (!on) for (const run of held.splice(0)) run();
    },

    goDown,

    /** Listens again on the same port, with the messages it held. */
    async comeUp() {
      if (up) return;
      await new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(boundPort, '127.0.0.1', () => {
          server.off('error', reject);
          resolve();
        });
      });
      up = true;
    },

    stop: goDown,
  };
}
