// The range each toast style key may take, in the style editor's order. Booleans (the uppercase
// switch) count as 0..1 here.

export interface ToastStyleRange {
  key: string;
  min: number;
  max: number;
}

export const toastStyleRanges: readonly ToastStyleRange[] = [
  { key: 'cardPadding', min: 2, max: 28 },
  { key: 'cardGap', min: 0, max: 16 },
  { key: 'cardRadius', min: 0, max: 24 },
  { key: 'cardBorderWidth', min: 0, max: 4 },
  { key: 'cardShadowBlur', min: 0, max: 64 },
  { key: 'cardShadowAlpha', min: 0, max: 0.8 },
  { key: 'cardHeight', min: 100, max: 280 },
  { key: 'appNameSize', min: 9, max: 20 },
  { key: 'appNameWeight', min: 300, max: 800 },
  { key: 'appNameLetterSpacingX100', min: 0, max: 20 },
  { key: 'appNameUppercase', min: 0, max: 1 },
  { key: 'titleSize', min: 11, max: 24 },
  { key: 'titleWeight', min: 300, max: 800 },
  { key: 'bodySize', min: 10, max: 20 },
  { key: 'bodyWeight', min: 300, max: 800 },
  { key: 'bodyLineHeightX100', min: 100, max: 200 },
  { key: 'bodyClamp', min: 1, max: 6 },
  { key: 'footerSize', min: 9, max: 16 },
  { key: 'openWeight', min: 300, max: 800 },
  { key: 'iconSize', min: 24, max: 56 },
  { key: 'iconRadius', min: 0, max: 28 },
  { key: 'badgeRadius', min: 0, max: 16 },
];
