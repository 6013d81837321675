import { createContext, useContext, type ReactNode } from 'react';

export type LinkHoverCallback = (href: string) => void;

const noop: LinkHoverCallback = () => {};

export const LinkHoverContext = createContext<LinkHoverCallback>(noop);

export function LinkHoverProvider({
  onHover,
  children,
}: {
  onHover: LinkHoverCallback;
  children?: ReactNode;
}) {
  return <LinkHoverContext.Provider value={onHover}>{children}</LinkHoverContext.Provider>;
}

export function useLinkHover(): LinkHoverCallback {
  return useContext(LinkHoverContext);
}
