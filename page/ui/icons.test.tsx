import { render } from '@testing-library/react';
import { screen } from '@testing-library/react';
import {
  AlertCircleIcon,
  ClockIcon,
  EyeOffIcon,
  ImageIcon,
  InboxIcon,
  PlugIcon,
  SearchIcon,
  StarFilledIcon,
  StarIcon,
  TrashIcon,
  XIcon,
  type IconProps,
} from './icons';

const icons: Array<[string, (props: IconProps) => JSX.Element]> = [
  ['StarIcon', StarIcon],
  ['StarFilledIcon', StarFilledIcon],
  ['XIcon', XIcon],
  ['SearchIcon', SearchIcon],
  ['EyeOffIcon', EyeOffIcon],
  ['InboxIcon', InboxIcon],
  ['AlertCircleIcon', AlertCircleIcon],
  ['ClockIcon', ClockIcon],
  ['PlugIcon', PlugIcon],
  ['TrashIcon', TrashIcon],
  ['ImageIcon', ImageIcon],
];

function svgOf(element: JSX.Element): SVGSVGElement {
  return render(element).container.querySelector('svg') as SVGSVGElement;
}

describe('icons', () => {
  it.each(icons)('%s is a hidden 16 px stroke drawing by default', (_name, Icon) => {
    const svg = svgOf(<Icon />);
    expect(svg).toHaveAttribute('aria-hidden', 'true');
    expect(svg).toHaveAttribute('width', '16');
    expect(svg).toHaveAttribute('height', '16');
    expect(svg).toHaveAttribute('viewBox', '0 0 24 24');
    expect(svg).toHaveAttribute('stroke', 'currentColor');
    expect(svg.children.length).toBeGreaterThan(0);
  });

  it.each(icons)('%s takes the size and lets caller attributes win', (_name, Icon) => {
    const svg = svgOf(<Icon size={48} strokeWidth={1} className="shrink-0" />);
    expect(svg).toHaveAttribute('width', '48');
    expect(svg).toHaveAttribute('height', '48');
    expect(svg).toHaveAttribute('stroke-width', '1');
    expect(svg).toHaveClass('shrink-0');
  });

  it('can be given an accessible name by the caller', () => {
    render(<ImageIcon size={12} role="img" aria-hidden={false} aria-label="Contains image" />);
    expect(screen.getByRole('img', { name: 'Contains image' })).toBeInTheDocument();
  });

  it('StarFilledIcon stays filled whatever fill the caller passes', () => {
    const svg = svgOf(<StarFilledIcon fill="red" />);
    expect(svg).toHaveAttribute('fill', 'currentColor');
    expect(svg.querySelector('polygon')).toHaveAttribute('fill', 'currentColor');
  });

  it('StarIcon can be filled by the caller, it is not by default', () => {
    expect(svgOf(<StarIcon />)).toHaveAttribute('fill', 'none');
    expect(svgOf(<StarIcon fill="gold" />)).toHaveAttribute('fill', 'gold');
  });
});
