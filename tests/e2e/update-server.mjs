// The loopback HTTPS update server of the end-to-end updater scenario, on the port and with the
// certificate that the test build of the program (tests/e2e/CMakeLists.txt) was made for. It offers
// one of the build's test packages (the AppImage unless told), signed at start with the build's
// test key as the offered release under its platform key.
//
//   const server = await startUpdateServer(fixture, { version: '0.3.23', notes: '...' });
//   const server = await startUpdateServer(fixture, { version, debian: true });
//   server.requests; await server.stop();
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:https';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

/** The test build's files: its program, the server's port, certificate and key, the packages. */
export function readUpdateFixture(programDir) {
  return JSON.parse(readFileSync(join(programDir, 'e2e-updater', 'fixture.json'), 'utf8'));
}

const offers = {
  appImage: (fixture) => ({
    file: fixture.package,
    path: '/Ombrix.AppImage',
    platform: 'linux-x86_64-appimage',
  }),
  debian: (fixture) => ({
    file: fixture.debianUpdate,
    path: '/ombrix_amd64.deb',
    platform: 'linux-x86_64-deb',
  }),
};

function signature(fixture, { file, platform }, version) {
  const dir = mkdtempSync(join(tmpdir(), 'ombrix-sign-'));
  try {
    const sig = join(dir, 'package.minisig');
    execFileSync(
      'minisign',
      [
        '-S',
        '-s',
        fixture.signingKey,
        '-m',
        file,
        '-x',
        sig,
        '-t',
        `product:Ombrix version:${version} platform:${platform}`,
      ],
      { stdio: ['ignore', 'ignore', 'pipe'] },
    );
    return readFileSync(sig).toString('base64');
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

export async function startUpdateServer(fixture, { version, notes, debian = false }) {
  const origin = `https://127.0.0.1:${fixture.port}`;
  const offer = offers[debian ? 'debian' : 'appImage'](fixture);
  const manifest = JSON.stringify({
    version,
    notes,
    pub_date: '2024-05-01T00:00:00Z',
    platforms: {
      [offer.platform]: {
        url: `${origin}${offer.path}`,
        signature: signature(fixture, offer, version),
      },
    },
  });
  const requests = [];
  const server = createServer(
    { cert: readFileSync(fixture.serverCert), key: readFileSync(fixture.serverKey) },
    (req, res) => {
      requests.push(req.url);
      if (req.url === '/latest.json') {
        res.setHeader('content-type', 'application/json');
        return res.end(manifest);
      }
      if (req.url === offer.path) return res.end(readFileSync(offer.file));
      res.statusCode = 404;
      res.end();
    },
  );
  await new Promise((resolve, reject) => {
    server.once('error', (error) =>
      reject(new Error(`update server on port ${fixture.port}: ${error.message}`)),
    );
    server.listen(fixture.port, '127.0.0.1', resolve);
  });
  return {
    requests,
    stop: () => new Promise((resolve) => server.close(resolve)),
  };
}
