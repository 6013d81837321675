import { render } from '@testing-library/react';
import type { ConnectionState } from '../sync/state';
import { ConnectionStatus } from './ConnectionStatus';

describe('ConnectionStatus', () => {
  it.each([
    ['not-configured', true, 'Not configured', 'bg-om-text-muted'],
    ['connecting', true, 'Connecting…', 'animate-pulse'],
    ['connected', false, 'Connected', 'bg-om-success'],
    ['connected', true, 'Connected live', 'bg-om-success'],
    ['error', true, 'Disconnected', 'bg-om-danger'],
  ] as Array<[ConnectionState, boolean, string, string]>)(
    '%s with the stream live: %s reads "%s"',
    (state, streamLive, text, dotClass) => {
      const { container } = render(
        <ConnectionStatus state={state} streamLive={streamLive} detail={null} />,
      );
      const row = container.firstElementChild as HTMLElement;
      const badges = [...row.querySelectorAll('span:not([aria-hidden])')].map((b) => b.textContent);
      expect(badges.join(' ')).toBe(text);
      expect(row.querySelector('[aria-hidden="true"]')).toHaveClass(dotClass);
      expect(row).not.toHaveAttribute('title');
    },
  );

  it('carries the detail as its tooltip', () => {
    const { container } = render(
      <ConnectionStatus state="error" streamLive={false} detail="Invalid client token." />,
    );
    expect(container.firstElementChild).toHaveAttribute('title', 'Invalid client token.');
  });
});
