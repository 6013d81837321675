import {
  useEffect,
  useRef,
  type AnchorHTMLAttributes,
  type FocusEvent,
  type MouseEvent,
} from 'react';
import { useLinkHover } from './linkHover';
import { openExternalUrl, toExternalUrl } from './externalUrl';

/** mailto and tel links are opened by the host's own link interception. */
function leftToInterception(href: string): boolean {
  return /^(mailto|tel):/i.test(href.trim());
}

export type ExternalLinkProps = AnchorHTMLAttributes<HTMLAnchorElement>;

/** The page's one way to open links: http(s) goes to the system's handler, never the app window. */
export function ExternalLink({
  href,
  onClick,
  onMouseEnter,
  onMouseLeave,
  onFocus,
  onBlur,
  children,
  ...rest
}: ExternalLinkProps) {
  const hover = useLinkHover();
  const text = typeof href === 'string' ? href : '';
  const reported = useRef(false);
  const report = (address: string) => {
    reported.current = address !== '';
    hover(address);
  };

  // Gone or pointing elsewhere under a resting pointer (the next message drawn in its place):
  // the status line must not keep showing the old address.
  useEffect(
    () => () => {
      if (!reported.current) return;
      reported.current = false;
      hover('');
    },
    [hover, text],
  );

  const handleClick = (event: MouseEvent<HTMLAnchorElement>) => {
    onClick?.(event);
    if (event.defaultPrevented) return;
    const url = toExternalUrl(text);
    if (url !== null) {
      event.preventDefault();
      void openExternalUrl(url);
    } else if (!leftToInterception(text)) {
      // An empty, relative or foreign address would reload or navigate the app window.
      event.preventDefault();
    }
  };
  const enter = (event: MouseEvent<HTMLAnchorElement>) => {
    if (text) report(text);
    onMouseEnter?.(event);
  };
  const leave = (event: MouseEvent<HTMLAnchorElement>) => {
    report('');
    onMouseLeave?.(event);
  };
  const focus = (event: FocusEvent<HTMLAnchorElement>) => {
    if (text) report(text);
    onFocus?.(event);
  };
  const blur = (event: FocusEvent<HTMLAnchorElement>) => {
    report('');
    onBlur?.(event);
  };

  return (
    <a
      href={href}
      onClick={handleClick}
      onMouseEnter={enter}
      onMouseLeave={leave}
      onFocus={focus}
      onBlur={blur}
      {...rest}
    >
      {children}
    </a>
  );
}
