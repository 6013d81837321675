// Which monitor the toast window goes on: the preferred one by its id, else where it is now.
import type { Monitor } from '@framework/window';
import { logWarn } from '../shared/log';
import type { PhysicalRect } from './toastLayout';

export interface MonitorSource {
  availableMonitors(): Promise<Monitor[]>;
  currentMonitor(): Promise<Monitor | null>;
  primaryMonitor(): Promise<Monitor | null>;
}

/** A monitor without a name is known by its position, "x,y". */
function positionId(monitor: Monitor): string {
  return `${monitor.position.x},${monitor.position.y}`;
}

async function preferredMonitor(id: string, source: MonitorSource): Promise<Monitor | null> {
  try {
    const monitors = await source.availableMonitors();
    const found =
      monitors.find((monitor) => monitor.name === id) ??
      monitors.find((monitor) => positionId(monitor) === id);
    if (found) return found;
    logWarn('toast', 'preferred monitor not found; falling back to active', id);
  } catch (error) {
    logWarn('toast', 'availableMonitors failed:', error);
  }
  return null;
}

export async function resolveToastMonitor(
  preferred: string | undefined,
  source: MonitorSource,
): Promise<Monitor | null> {
  if (preferred && preferred !== 'auto') {
    const found = await preferredMonitor(preferred, source);
    if (found) return found;
  }
  return (await source.currentMonitor()) ?? (await source.primaryMonitor());
}

/** The monitor's centre in physical pixels, halves rounded upward. */
export function monitorAnchor(monitor: Monitor): { anchorX: number; anchorY: number } {
  return {
    anchorX: Math.round(monitor.position.x + monitor.size.width / 2),
    anchorY: Math.round(monitor.position.y + monitor.size.height / 2),
  };
}

/** The whole monitor, for when its work area cannot be read. */
export function monitorRect(monitor: Monitor): PhysicalRect {
  return { ...monitor.position, ...monitor.size };
}
