import { useMemo } from 'react';
import Markdown from 'react-markdown';
import remarkGfm from 'remark-gfm';
import { decodeAngleEntities } from './markdown';
import { fullMarkdownComponents, previewMarkdownComponents } from './markdownComponents';

export type MarkdownVariant = 'full' | 'preview';

export interface MarkdownBodyProps {
  source: string | null | undefined;
  variant: MarkdownVariant;
  /** Base of relative image addresses in the full variant. */
  gotifyUrl?: string | null;
}

const plugins = [remarkGfm];

/**
 * Elements come from the syntax tree only: raw HTML, also what the entity decoding produced,
 * stays literal text, and unsafe link and image addresses are emptied.
 */
export function MarkdownBody({ source, variant, gotifyUrl }: MarkdownBodyProps) {
  // One map per base, so image state survives a re-render.
  const components = useMemo(
    () => (variant === 'full' ? fullMarkdownComponents(gotifyUrl) : previewMarkdownComponents),
    [variant, gotifyUrl],
  );
  return (
    <Markdown remarkPlugins={plugins} components={components}>
      {decodeAngleEntities(source ?? '')}
    </Markdown>
  );
}
