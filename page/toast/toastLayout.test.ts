import type { Monitor } from '@framework/window';
import { toastWindowRect, toastWindowSize, type WorkArea } from './toastLayout';
import { monitorAnchor, resolveToastMonitor, type MonitorSource } from './toastMonitor';
import type { ToastPlacement } from '../store/toastSettings';

const scaled: WorkArea = { x: 0, y: 0, width: 2560, height: 1392 };

describe('toastWindowSize', () => {
  it.each([
    [1, 180, true, 380, 196],
    [3, 180, true, 380, 572],
    [2, 240, true, 380, 504],
    [1, 180, false, 364, 180],
    [3, 180, false, 364, 556],
  ])('%i cards of %i, composited %s: %i × %i', (cardCount, cardHeight, composited, w, h) => {
    expect(toastWindowSize({ cardCount, cardHeight, composited })).toEqual({ width: w, height: h });
  });
});

describe('toastWindowRect', () => {
  const one = { cardCount: 1, cardHeight: 180, composited: true };

  it.each<[string, ToastPlacement, number, WorkArea, number, { x: number; y: number }]>([
    // 1306.67 × 1.5 and 712 × 1.5 logical.
    ['bottom-right at 1.5', 'bottom-right', 0, scaled, 1.5, { x: 1960, y: 1068 }],
    ['bottom-left at 1.5', 'bottom-left', 0, scaled, 1.5, { x: 30, y: 1068 }],
    ['bottom-center ignores the edge margin', 'bottom-center', 0, scaled, 1.5, { x: 995, y: 1068 }],
    ['a positive offset raises it', 'bottom-right', 100, scaled, 1.5, { x: 1960, y: 918 }],
    ['a negative offset lowers it', 'bottom-right', -100, scaled, 1.5, { x: 1960, y: 1218 }],
    ['top-right ignores the offset', 'top-right', 100, scaled, 1.5, { x: 1960, y: 30 }],
    ['top-center ignores the offset', 'top-center', -50, scaled, 1.5, { x: 995, y: 30 }],
    [
      'a monitor left of the primary, with a bar at its top',
      'bottom-right',
      0,
      { x: -2560, y: 48, width: 2560, height: 1392 },
      1.25,
      { x: -500, y: 1170 },
    ],
    [
      'top-left on a monitor with a negative origin',
      'top-left',
      0,
      { x: -1920, y: -1080, width: 1920, height: 1040 },
      1,
      { x: -1900, y: -1060 },
    ],
  ])('%s', (_name, placement, bottomOffset, workArea, scaleFactor, position) => {
    const rect = toastWindowRect(one, { placement, bottomOffset, workArea, scaleFactor });
    expect(rect).toEqual({
      ...position,
      width: Math.round(380 * scaleFactor),
      height: Math.round(196 * scaleFactor),
    });
  });

  it('three cards at scale 1 make a window of 572', () => {
    const rect = toastWindowRect(
      { cardCount: 3, cardHeight: 180, composited: true },
      { placement: 'bottom-right', bottomOffset: 0, workArea: scaled, scaleFactor: 1 },
    );
    expect(rect).toEqual({ x: 2160, y: 800, width: 380, height: 572 });
  });

  it.each<[ToastPlacement]>([['bottom-right'], ['top-left'], ['bottom-center']])(
    'without a compositor the window is the cards alone, on the same pixels (%s)',
    (placement) => {
      const where = { placement, bottomOffset: 40, workArea: scaled, scaleFactor: 1.5 };
      const padded = toastWindowRect({ ...one, composited: true }, where);
      const cards = toastWindowRect({ ...one, composited: false }, where);
      expect(cards).toEqual({
        x: padded.x + 12,
        y: padded.y + 12,
        width: padded.width - 24,
        height: padded.height - 24,
      });
    },
  );

  it('an unusable scale factor counts as 1', () => {
    const rect = toastWindowRect(one, {
      placement: 'top-left',
      bottomOffset: 0,
      workArea: scaled,
      scaleFactor: 0,
    });
    expect(rect).toEqual({ x: 20, y: 20, width: 380, height: 196 });
  });
});

function monitor(name: string | null, x: number, y: number, width = 1920, height = 1080): Monitor {
  return { name, scaleFactor: 1, position: { x, y }, size: { width, height } };
}

function source(list: Monitor[] | Error, current: Monitor | null, primary: Monitor | null) {
  return {
    availableMonitors: vi.fn(() =>
      list instanceof Error ? Promise.reject(list) : Promise.resolve(list),
    ),
    currentMonitor: vi.fn(() => Promise.resolve(current)),
    primaryMonitor: vi.fn(() => Promise.resolve(primary)),
  } satisfies MonitorSource;
}

describe('resolveToastMonitor', () => {
  const left = monitor(null, -1920, 0);
  const named = monitor('HDMI-1', 0, 0);
  const nameless = monitor('', 1920, 0);
  const all = [left, named, nameless];
  let warn: ReturnType<typeof vi.spyOn>;

  beforeEach(() => {
    warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
  });
  afterEach(() => warn.mockRestore());

  it.each<[string, string | undefined, Monitor]>([
    ['by name', 'HDMI-1', named],
    ['by "x,y" when it has no name', '-1920,0', left],
    ['by "x,y" when its name is empty', '1920,0', nameless],
    ['"auto" is the current one', 'auto', named],
    ['absent is the current one', undefined, named],
    ['empty is the current one', '', named],
  ])('%s', async (_name, preferred, expected) => {
    expect(await resolveToastMonitor(preferred, source(all, named, left))).toBe(expected);
    expect(warn).not.toHaveBeenCalled();
  });

  it('a name wins over a position that reads the same', async () => {
    const impostor = monitor('0,0', 500, 0);
    const list = [monitor(null, 0, 0), impostor];
    expect(await resolveToastMonitor('0,0', source(list, null, null))).toBe(impostor);
  });

  it('an unplugged monitor warns, then takes the current one', async () => {
    expect(await resolveToastMonitor('DP-9', source(all, nameless, left))).toBe(nameless);
    expect(warn).toHaveBeenCalledWith(
      '[toast]',
      'preferred monitor not found; falling back to active',
      'DP-9',
    );
  });

  it('a failed listing warns, then takes the primary when there is no current one', async () => {
    const failure = new Error('gone');
    expect(await resolveToastMonitor('HDMI-1', source(failure, null, left))).toBe(left);
    expect(warn).toHaveBeenCalledWith('[toast]', 'availableMonitors failed:', failure);
  });

  it('gives none without a current or primary monitor', async () => {
    expect(await resolveToastMonitor(undefined, source([], null, null))).toBeNull();
  });

  it('does not list the monitors for "auto"', async () => {
    const s = source(all, named, left);
    await resolveToastMonitor('auto', s);
    expect(s.availableMonitors).not.toHaveBeenCalled();
  });
});

describe('monitorAnchor', () => {
  it.each([
    [monitor(null, 0, 0, 2560, 1440), 1280, 720],
    [monitor(null, -1920, 0, 1920, 1080), -960, 540],
    [monitor(null, -1921, 0, 1921, 1081), -960, 541],
    [monitor(null, 1, 1, 2, 2), 2, 2],
  ])('%#: the centre, halves upward', (m, anchorX, anchorY) => {
    expect(monitorAnchor(m)).toEqual({ anchorX, anchorY });
  });
});
