import { defaultRetention, normalizeRetention } from './retention';

describe('normalizeRetention', () => {
  it.each([
    ['absent', undefined, defaultRetention],
    ['null', null, defaultRetention],
    ['a text', 'days', defaultRetention],
    ['mode off', { mode: 'off', days: 3 }, { mode: 'off' }],
    ['days 7', { mode: 'days', days: 7 }, { mode: 'days', days: 7 }],
    ['days 7.9', { mode: 'days', days: 7.9 }, { mode: 'days', days: 7 }],
    ['days 0.5', { mode: 'days', days: 0.5 }, { mode: 'days', days: 1 }],
    ['days 0', { mode: 'days', days: 0 }, defaultRetention],
    ['days -3', { mode: 'days', days: -3 }, defaultRetention],
    ['days as text', { mode: 'days', days: '7' }, defaultRetention],
    ['days NaN', { mode: 'days', days: NaN }, defaultRetention],
    ['days missing', { mode: 'days' }, defaultRetention],
    ['max 1500.7', { mode: 'count', max: 1500.7 }, { mode: 'count', max: 1500 }],
    ['max 0.2', { mode: 'count', max: 0.2 }, { mode: 'count', max: 1 }],
    ['max 0', { mode: 'count', max: 0 }, defaultRetention],
    ['count with days only', { mode: 'count', days: 5 }, defaultRetention],
    ['another mode', { mode: 'weeks', days: 2 }, defaultRetention],
  ])('%s', (_name, value, expected) => {
    expect(normalizeRetention(value)).toEqual(expected);
  });
});
