import { priorityBadge, priorityBucket, toneBarClass } from './priority';

describe('priority scales', () => {
  it.each([
    [0, 'low', 'neutral', 'P0'],
    [1, 'low', 'primary', 'Low · P1'],
    [3, 'low', 'accent', 'Low · P3'],
    [4, 'normal', 'accent', 'Normal · P4'],
    [5, 'normal', 'warning', 'Normal · P5'],
    [7, 'normal', 'warning', 'Normal · P7'],
    [7.5, 'critical', 'warning', 'Critical · P7.5'],
    [8, 'high', 'danger', 'High · P8'],
    [9, 'critical', 'danger', 'Critical · P9'],
    [11, 'critical', 'danger', 'Critical · P11'],
    [-1, 'low', 'neutral', 'P-1'],
    [NaN, 'critical', 'neutral', 'PNaN'],
  ])('%s → bucket %s, badge %s %s', (p, bucket, tone, label) => {
    expect(priorityBucket(p)).toBe(bucket);
    expect(priorityBadge(p)).toEqual({ tone, label });
  });
});

describe('toneBarClass', () => {
  it.each([
    ['danger', 'bg-om-danger'],
    ['warning', 'bg-om-warning'],
    ['accent', 'bg-om-accent'],
    ['primary', 'bg-om-primary'],
    ['neutral', 'bg-om-border'],
    ['success', 'bg-om-border'],
  ] as const)('%s → %s', (tone, want) => {
    expect(toneBarClass(tone)).toBe(want);
  });
});
