import { createElement, type JSX } from 'react';
import type { Components, ExtraProps } from 'react-markdown';
import { joinClasses } from '../ui';
import { ExternalLink } from './ExternalLink';
import { inlineLinkClass } from './markdown';
import { MarkdownImage } from './MarkdownImage';

type Tag = keyof JSX.IntrinsicElements;
type ElementProps<T extends Tag> = JSX.IntrinsicElements[T] & ExtraProps;

/** The renderer's element with our classes first; its own classes (task lists, footnotes) stay. */
function styled<T extends Tag>(tag: T, classes: string, as: Tag = tag) {
  return function Styled({ node: _node, className, ...rest }: ElementProps<T>) {
    return createElement(as, { ...rest, className: joinClasses(classes, className) });
  };
}

const lastNoMargin = 'mb-2 last:mb-0';
const heading = 'mb-1 font-semibold text-om-text';
const plainCode = 'font-mono text-sm';
const boxedCode = 'rounded bg-om-surface-muted px-1 py-0.5 font-mono text-sm';

function Code({ node: _node, className, ...rest }: ElementProps<'code'>) {
  // A fenced block that names its language already sits on the block's surface.
  const fenced = className?.startsWith('language-') ?? false;
  return <code {...rest} className={joinClasses(fenced ? plainCode : boxedCode, className)} />;
}

function Link({ node: _node, href, className, children, ...rest }: ElementProps<'a'>) {
  // The safe-URL filter empties unsafe addresses; such a link is only its text.
  if (!href) return <span>{children}</span>;
  return (
    <ExternalLink
      {...rest}
      href={href}
      target="_blank"
      rel="noopener noreferrer"
      className={joinClasses(inlineLinkClass, className)}
    >
      {children}
    </ExternalLink>
  );
}

function LinkText({ children }: ElementProps<'a'>) {
  return <span className="text-om-primary underline">{children}</span>;
}

function ListItem({ node: _node, className, ...rest }: ElementProps<'li'>) {
  // A task item shows its checkbox, not a bullet beside it.
  const task = className?.split(' ').includes('task-list-item') ?? false;
  return <li {...rest} className={joinClasses('mb-0.5', task && 'list-none', className)} />;
}

const sharedComponents: Components = {
  a: Link,
  strong: styled('strong', 'font-bold'),
  b: styled('b', 'font-bold'),
  em: styled('em', 'italic'),
  p: styled('p', lastNoMargin),
  ul: styled('ul', `list-disc pl-5 ${lastNoMargin}`),
  ol: styled('ol', `list-decimal pl-5 ${lastNoMargin}`),
  li: ListItem,
  h1: styled('h1', `${heading} text-base`, 'h4'),
  h2: styled('h2', `${heading} text-base`, 'h4'),
  h3: styled('h3', `${heading} text-sm`, 'h4'),
  h4: styled('h4', `${heading} text-sm`),
  h5: styled('h5', `${heading} text-sm`, 'h4'),
  h6: styled('h6', `${heading} text-sm`, 'h4'),
  code: Code,
  pre: styled('pre', `overflow-x-auto rounded-om bg-om-surface-muted p-3 text-sm ${lastNoMargin}`),
  blockquote: styled('blockquote', `border-l-2 border-om-border pl-3 italic ${lastNoMargin}`),
  table: styled('table', `w-full border-collapse text-sm ${lastNoMargin}`),
  th: styled('th', 'border-b border-om-border px-2 py-1 text-left font-semibold'),
  td: styled('td', 'border-b border-om-border/50 px-2 py-1'),
  hr: styled('hr', 'my-2 border-om-border'),
};

/** The detail pane's map: links open outside, images load through the media cache. */
export function fullMarkdownComponents(baseUrl?: string | null): Components {
  return {
    ...sharedComponents,
    img: ({ src, alt }) => <MarkdownImage src={src} alt={alt} baseUrl={baseUrl} />,
  };
}

/** List rows and toast cards: no images, and links are only their look. */
export const previewMarkdownComponents: Components = {
  ...sharedComponents,
  a: LinkText,
  img: () => null,
};
