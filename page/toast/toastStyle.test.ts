import {
  applyToastStyle,
  coerceToastStyle,
  defaultToastStyle,
  toastStyleFields,
  toastStyleVariables,
} from './toastStyle';

function written(style: unknown): Record<string, string> {
  const element = document.createElement('div');
  applyToastStyle(element, style);
  return Object.fromEntries(
    Object.values(toastStyleVariables).map(({ variable }) => [
      variable,
      element.style.getPropertyValue(variable),
    ]),
  );
}

const defaults = written(null);

describe('applyToastStyle', () => {
  it('writes every variable at its default for no style', () => {
    expect(defaults).toEqual({
      '--toast-card-padding': '10px',
      '--toast-card-gap': '6px',
      '--toast-card-radius': '0px',
      '--toast-card-border-width': '1px',
      '--toast-card-shadow-blur': '24px',
      '--toast-card-shadow-alpha': '0.32',
      '--toast-card-height': '180px',
      '--toast-appname-size': '12px',
      '--toast-appname-weight': '500',
      '--toast-appname-letter-spacing': '0.06em',
      '--toast-appname-transform': 'uppercase',
      '--toast-title-size': '14px',
      '--toast-title-weight': '600',
      '--toast-body-size': '12px',
      '--toast-body-weight': '400',
      '--toast-body-line-height': '1.45',
      '--toast-body-clamp': '3',
      '--toast-footer-size': '11px',
      '--toast-icon-size': '36px',
      '--toast-icon-radius': '7px',
      '--toast-badge-radius': '4px',
      '--toast-open-weight': '500',
    });
  });

  it.each([
    ['uppercase off', { appNameUppercase: false }, '--toast-appname-transform', 'none'],
    [
      'letter spacing 12',
      { appNameLetterSpacingX100: 12 },
      '--toast-appname-letter-spacing',
      '0.12em',
    ],
    ['line height 170', { bodyLineHeightX100: 170 }, '--toast-body-line-height', '1.7'],
    ['shadow alpha', { cardShadowAlpha: 0.5 }, '--toast-card-shadow-alpha', '0.5'],
    ['a fraction stays', { cardPadding: 12.5 }, '--toast-card-padding', '12.5px'],
    ['card height 240', { cardHeight: 240 }, '--toast-card-height', '240px'],
    ['above the range is clamped', { cardHeight: 9000 }, '--toast-card-height', '280px'],
    ['below the range is clamped', { cardHeight: -5 }, '--toast-card-height', '100px'],
    ['text is no number', { cardHeight: '240' }, '--toast-card-height', '180px'],
    ['null is the default', { cardHeight: null }, '--toast-card-height', '180px'],
    ['a boolean on a number key', { cardGap: true }, '--toast-card-gap', '6px'],
    [
      'a number on the boolean key',
      { appNameUppercase: 0 },
      '--toast-appname-transform',
      'uppercase',
    ],
    ['infinity', { bodyClamp: Number.POSITIVE_INFINITY }, '--toast-body-clamp', '3'],
  ])('%s', (_name, style, variable, text) => {
    const result = written(style);
    expect(result[variable]).toBe(text);
    expect({ ...result, [variable]: defaults[variable] }).toEqual(defaults);
  });

  it.each([
    ['an array', [1, 2]],
    ['a number', 5],
    ['text', 'x'],
    ['undefined', undefined],
  ])('reads %s as no style', (_name, style) => {
    expect(written(style)).toEqual(defaults);
  });

  it('overwrites what an earlier call wrote', () => {
    const element = document.createElement('div');
    applyToastStyle(element, { titleSize: 20 });
    applyToastStyle(element, null);
    expect(element.style.getPropertyValue('--toast-title-size')).toBe('14px');
  });
});

describe('style tables', () => {
  it('every default lies in its editor range', () => {
    for (const field of toastStyleFields) {
      const value = Number(defaultToastStyle[field.key]);
      expect(value, field.key).toBeGreaterThanOrEqual(field.min);
      expect(value, field.key).toBeLessThanOrEqual(field.max);
    }
  });

  it('lists every key once, in the editor order', () => {
    expect(toastStyleFields.map((f) => `${f.group}/${f.key}`)).toEqual([
      'Card/cardPadding',
      'Card/cardGap',
      'Card/cardRadius',
      'Card/cardBorderWidth',
      'Card/cardShadowBlur',
      'Card/cardShadowAlpha',
      'Card/cardHeight',
      'Typography/appNameSize',
      'Typography/appNameWeight',
      'Typography/appNameLetterSpacingX100',
      'Typography/appNameUppercase',
      'Typography/titleSize',
      'Typography/titleWeight',
      'Typography/bodySize',
      'Typography/bodyWeight',
      'Typography/bodyLineHeightX100',
      'Typography/bodyClamp',
      'Typography/footerSize',
      'Typography/openWeight',
      'Icon & badge/iconSize',
      'Icon & badge/iconRadius',
      'Icon & badge/badgeRadius',
    ]);
  });

  it('gives steps, units and the boolean kind where the editor needs them', () => {
    const byKey = Object.fromEntries(toastStyleFields.map((f) => [f.key, f]));
    expect(byKey.cardShadowAlpha).toMatchObject({ step: 0.02, min: 0, max: 0.8 });
    expect(byKey.cardShadowAlpha.unit).toBeUndefined();
    expect(byKey.titleWeight).toMatchObject({ step: 100 });
    expect(byKey.cardHeight).toMatchObject({ unit: 'px', min: 100, max: 280 });
    expect(byKey.cardHeight.step).toBeUndefined();
    expect(byKey.appNameUppercase).toMatchObject({ kind: 'boolean', min: 0, max: 1 });
    expect(byKey.appNameLetterSpacingX100.unit).toBeUndefined();
  });

  it('coerces a partial style to a whole one', () => {
    expect(coerceToastStyle({ cardHeight: 240 })).toEqual({
      ...defaultToastStyle,
      cardHeight: 240,
    });
  });
});
