// Day sections of the feed, by local calendar day. Days are stepped by calendar date, never by
// 86,400,000 ms, so a day around a daylight-saving change keeps its true length.
import type { Message } from '../client';

export type DayGroupKey = 'today' | 'yesterday' | 'last7' | 'older';

export interface DayGroup {
  key: DayGroupKey;
  label: string;
  items: Message[];
}

export const dayGroupLabels: Record<DayGroupKey, string> = {
  today: 'Today',
  yesterday: 'Yesterday',
  last7: 'Last 7 days',
  older: 'Older',
};

const dayGroupOrder: readonly DayGroupKey[] = ['today', 'yesterday', 'last7', 'older'];

function localMidnight(now: Date, daysAhead: number): number {
  return new Date(now.getFullYear(), now.getMonth(), now.getDate() + daysAhead).getTime();
}

/** 00:00 local time of the day that holds `now`. */
export function startOfLocalDay(now: Date | number): number {
  return localMidnight(new Date(now), 0);
}

/**
 * A message dated in the future counts as today's: the list is newest first, so it is drawn
 * at the top, where the keyboard order puts it too. An invalid date is "older".
 */
export function dayGroupOf(date: Date | number, now: Date | number): DayGroupKey {
  const t = typeof date === 'number' ? date : date.getTime();
  const today = new Date(now);
  if (t >= localMidnight(today, 0)) return 'today';
  if (t >= localMidnight(today, -1)) return 'yesterday';
  if (t >= localMidnight(today, -6)) return 'last7';
  return 'older';
}

/** Groups in display order, empty ones left out, the input order kept inside each. */
export function groupByDay(
  messages: readonly Message[],
  now: Date | number = Date.now(),
): DayGroup[] {
  const items: Record<DayGroupKey, Message[]> = { today: [], yesterday: [], last7: [], older: [] };
  for (const message of messages) items[dayGroupOf(Date.parse(message.date), now)].push(message);
  return dayGroupOrder
    .filter((key) => items[key].length > 0)
    .map((key) => ({ key, label: dayGroupLabels[key], items: items[key] }));
}

export interface DayCounts {
  today: number;
  last7: number;
  all: number;
}

/** "Today", "7 days" and "All" over the unpinned visible messages. */
export function dayCounts(groups: readonly DayGroup[]): DayCounts {
  const size = (key: DayGroupKey) => groups.find((group) => group.key === key)?.items.length ?? 0;
  const all = groups.reduce((sum, group) => sum + group.items.length, 0);
  return { today: size('today'), last7: size('today') + size('yesterday') + size('last7'), all };
}

/** Until 00:00:05 local time of the next day, but at least one second. */
export function msUntilRegroup(now: number): number {
  const day = new Date(now);
  const next = new Date(day.getFullYear(), day.getMonth(), day.getDate() + 1, 0, 0, 5);
  return Math.max(1000, next.getTime() - now);
}
