/** Palette tokens hold RGB channels (page/styles.css), so every colour takes Tailwind's opacity modifier. */
const token = (name) => `rgb(var(--om-${name}) / <alpha-value>)`;

/** @type {import('tailwindcss').Config} */
export default {
  content: ['./page/index.html', './page/**/*.{ts,tsx}'],
  // Added by the Markdown renderer at run time (the footnote section's hidden label).
  safelist: ['sr-only'],
  darkMode: ['variant', ['&:is(.dark *)', '&:is([data-theme="dark"] *)']],
  theme: {
    extend: {
      colors: {
        om: {
          bg: token('bg'),
          surface: token('surface'),
          'surface-muted': token('surface-muted'),
          border: token('border'),
          text: token('text'),
          'text-muted': token('text-muted'),
          primary: token('primary'),
          accent: token('accent'),
          danger: token('danger'),
          success: token('success'),
          warning: token('warning'),
        },
      },
      borderRadius: { om: 'var(--radius-om)' },
      fontFamily: {
        sans: 'var(--font-sans)',
        serif: 'var(--font-serif)',
        mono: 'var(--font-mono)',
        brand: 'var(--font-brand)',
      },
    },
  },
  plugins: [],
};
