// The 22 style values of the toast card, each bound to one `--toast-*` variable, with the ranges
// the editor offers. The settings hold only the keys the user changed.
import { isRecord } from '../shared/isRecord';
import { clamp, isFiniteNumber } from '../store/numbers';

export interface ToastStyle {
  cardPadding: number;
  cardGap: number;
  cardRadius: number;
  cardBorderWidth: number;
  cardShadowBlur: number;
  cardShadowAlpha: number;
  cardHeight: number;
  appNameSize: number;
  appNameWeight: number;
  appNameLetterSpacingX100: number;
  appNameUppercase: boolean;
  titleSize: number;
  titleWeight: number;
  bodySize: number;
  bodyWeight: number;
  bodyLineHeightX100: number;
  bodyClamp: number;
  footerSize: number;
  iconSize: number;
  iconRadius: number;
  badgeRadius: number;
  openWeight: number;
}

export type ToastStyleKey = keyof ToastStyle;
export type ToastStyleGroup = 'Card' | 'Typography' | 'Icon & badge';

export interface ToastStyleField {
  group: ToastStyleGroup;
  key: ToastStyleKey;
  label: string;
  min: number;
  max: number;
  /** Absent: 1. */
  step?: number;
  unit?: 'px';
  kind?: 'boolean';
}

/** How a value becomes the variable's text. */
export type ToastStyleWriting =
  | { unit: 'px' | null }
  | { divideBy: number; suffix: '' | 'em' }
  | { transform: (value: boolean) => string };

export interface ToastStyleVariable {
  variable: string;
  writing: ToastStyleWriting;
}

interface Row {
  variable: string;
  writing: ToastStyleWriting;
  field: Omit<ToastStyleField, 'key'>;
}

const px: ToastStyleWriting = { unit: 'px' };
const plain: ToastStyleWriting = { unit: null };

function numberRow(
  variable: string,
  writing: ToastStyleWriting,
  group: ToastStyleGroup,
  label: string,
  min: number,
  max: number,
  step?: number,
): Row {
  const field: Omit<ToastStyleField, 'key'> = { group, label, min, max };
  if (step !== undefined) field.step = step;
  if ('unit' in writing && writing.unit === 'px') field.unit = 'px';
  return { variable, writing, field };
}

// In `ToastStyle` order, which is also the order the variables are written in.
const rows: { [K in ToastStyleKey]: Row } = {
  cardPadding: numberRow('--toast-card-padding', px, 'Card', 'Card padding', 2, 28),
  cardGap: numberRow('--toast-card-gap', px, 'Card', 'Card gap', 0, 16),
  cardRadius: numberRow('--toast-card-radius', px, 'Card', 'Border radius', 0, 24),
  cardBorderWidth: numberRow('--toast-card-border-width', px, 'Card', 'Border width', 0, 4),
  cardShadowBlur: numberRow('--toast-card-shadow-blur', px, 'Card', 'Shadow blur-sm', 0, 64),
  cardShadowAlpha: numberRow(
    '--toast-card-shadow-alpha',
    plain,
    'Card',
    'Shadow alpha',
    0,
    0.8,
    0.02,
  ),
  cardHeight: numberRow('--toast-card-height', px, 'Card', 'Per-card height envelope', 100, 280),
  appNameSize: numberRow('--toast-appname-size', px, 'Typography', 'App-name size', 9, 20),
  appNameWeight: numberRow(
    '--toast-appname-weight',
    plain,
    'Typography',
    'App-name weight',
    300,
    800,
    100,
  ),
  appNameLetterSpacingX100: numberRow(
    '--toast-appname-letter-spacing',
    { divideBy: 100, suffix: 'em' },
    'Typography',
    'App-name letter spacing (÷100 em)',
    0,
    20,
  ),
  appNameUppercase: {
    variable: '--toast-appname-transform',
    writing: { transform: (value) => (value ? 'uppercase' : 'none') },
    field: { group: 'Typography', label: 'App-name uppercase', min: 0, max: 1, kind: 'boolean' },
  },
  titleSize: numberRow('--toast-title-size', px, 'Typography', 'Title size', 11, 24),
  titleWeight: numberRow(
    '--toast-title-weight',
    plain,
    'Typography',
    'Title weight',
    300,
    800,
    100,
  ),
  bodySize: numberRow('--toast-body-size', px, 'Typography', 'Body size', 10, 20),
  bodyWeight: numberRow('--toast-body-weight', plain, 'Typography', 'Body weight', 300, 800, 100),
  bodyLineHeightX100: numberRow(
    '--toast-body-line-height',
    { divideBy: 100, suffix: '' },
    'Typography',
    'Body line height (÷100)',
    100,
    200,
  ),
  bodyClamp: numberRow('--toast-body-clamp', plain, 'Typography', 'Body line clamp', 1, 6),
  footerSize: numberRow('--toast-footer-size', px, 'Typography', 'Footer size', 9, 16),
  iconSize: numberRow('--toast-icon-size', px, 'Icon & badge', 'Icon size', 24, 56),
  iconRadius: numberRow('--toast-icon-radius', px, 'Icon & badge', 'Icon radius', 0, 28),
  badgeRadius: numberRow('--toast-badge-radius', px, 'Icon & badge', 'Badge radius', 0, 16),
  openWeight: numberRow(
    '--toast-open-weight',
    plain,
    'Typography',
    'Open-button weight',
    300,
    800,
    100,
  ),
};

export const defaultToastStyle: Readonly<ToastStyle> = {
  cardPadding: 10,
  cardGap: 6,
  cardRadius: 0,
  cardBorderWidth: 1,
  cardShadowBlur: 24,
  cardShadowAlpha: 0.32,
  cardHeight: 180,
  appNameSize: 12,
  appNameWeight: 500,
  appNameLetterSpacingX100: 6,
  appNameUppercase: true,
  titleSize: 14,
  titleWeight: 600,
  bodySize: 12,
  bodyWeight: 400,
  bodyLineHeightX100: 145,
  bodyClamp: 3,
  footerSize: 11,
  iconSize: 36,
  iconRadius: 7,
  badgeRadius: 4,
  openWeight: 500,
};

const styleKeys = Object.keys(rows) as ToastStyleKey[];

export const toastStyleVariables: Readonly<Record<ToastStyleKey, ToastStyleVariable>> =
  Object.fromEntries(
    styleKeys.map((key) => [key, { variable: rows[key].variable, writing: rows[key].writing }]),
  ) as Record<ToastStyleKey, ToastStyleVariable>;

// The editor's order, grouped.
const fieldOrder: ToastStyleKey[] = [
  'cardPadding',
  'cardGap',
  'cardRadius',
  'cardBorderWidth',
  'cardShadowBlur',
  'cardShadowAlpha',
  'cardHeight',
  'appNameSize',
  'appNameWeight',
  'appNameLetterSpacingX100',
  'appNameUppercase',
  'titleSize',
  'titleWeight',
  'bodySize',
  'bodyWeight',
  'bodyLineHeightX100',
  'bodyClamp',
  'footerSize',
  'openWeight',
  'iconSize',
  'iconRadius',
  'badgeRadius',
];

export const toastStyleFields: readonly ToastStyleField[] = fieldOrder.map((key) => ({
  key,
  ...rows[key].field,
}));

/**
 * The whole style from whatever the settings hold: a hand-edited file may carry any value, so a
 * number is clamped into its range, and a value of the wrong kind or not finite is the default.
 */
export function coerceToastStyle(style: unknown): ToastStyle {
  const given = isRecord(style) ? style : {};
  const result: Record<string, number | boolean> = {};
  for (const key of styleKeys) {
    const value = given[key];
    const { min, max, kind } = rows[key].field;
    if (kind === 'boolean')
      result[key] = typeof value === 'boolean' ? value : defaultToastStyle[key];
    else result[key] = isFiniteNumber(value) ? clamp(value, min, max) : defaultToastStyle[key];
  }
  return result as unknown as ToastStyle;
}

function variableText(writing: ToastStyleWriting, value: number | boolean): string {
  if ('transform' in writing) return writing.transform(value === true);
  if ('divideBy' in writing) return `${Number(value) / writing.divideBy}${writing.suffix}`;
  return `${String(value)}${writing.unit ?? ''}`;
}

/** Writes all 22 variables on the element's inline style; none (or a missing key) is the default. */
export function applyToastStyle(element: HTMLElement, style: unknown): void {
  const whole = coerceToastStyle(style);
  for (const key of styleKeys) {
    const { variable, writing } = toastStyleVariables[key];
    element.style.setProperty(variable, variableText(writing, whole[key]));
  }
}
