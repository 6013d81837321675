import { act, fireEvent, render, screen } from '@testing-library/react';
import { BottomClearanceCard } from './BottomClearanceCard';
import { NumberField, type NumberFieldProps } from './NumberField';
import { ToggleField } from './ToggleField';

function renderField(overrides: Partial<NumberFieldProps> = {}) {
  const props: NumberFieldProps = {
    label: 'Max stacked toasts',
    value: 3,
    defaultValue: 3,
    min: 1,
    max: 8,
    onChange: vi.fn(),
    ...overrides,
  };
  const utils = render(<NumberField {...props} />);
  return { ...utils, props, box: screen.getByRole('textbox') as HTMLInputElement };
}

const typeAndLeave = (box: HTMLElement, text: string) => {
  fireEvent.change(box, { target: { value: text } });
  fireEvent.blur(box);
};

describe('NumberField', () => {
  it.each([
    ['9', 8, '8'],
    ['0', 1, '1'],
    ['2.5', 2.5, '2.5'],
    [' 5 ', 5, '5'],
  ])('commits %j as %j', (typed, committed, shown) => {
    const { props, box } = renderField();
    typeAndLeave(box, typed);
    expect(props.onChange).toHaveBeenCalledWith(committed);
    expect(box.value).toBe(shown);
  });

  it.each(['', 'abc', '4x', '-'])('restores the value for %j and commits nothing', (typed) => {
    const { props, box } = renderField({ value: 5 });
    typeAndLeave(box, typed);
    expect(box.value).toBe('5');
    expect(props.onChange).not.toHaveBeenCalled();
  });

  it('reports nothing for the value it already has, and commits the default on reset', () => {
    const { props, box } = renderField({ value: 6, unit: 's', defaultValue: 6 });
    typeAndLeave(box, '6');
    expect(props.onChange).not.toHaveBeenCalled();
    const reset = screen.getByRole('button', { name: 'Default: 6s' });
    expect(reset).toHaveAttribute('title', 'Reset to default');
    typeAndLeave(box, '9');
    fireEvent.click(reset);
    expect(props.onChange).toHaveBeenCalledTimes(1);
    expect(props.onChange).toHaveBeenCalledWith(8);
  });

  it('writes the slider into the text while dragging and commits on release', () => {
    const { props, box } = renderField();
    const slider = screen.getByRole('slider');
    fireEvent.change(slider, { target: { value: '6' } });
    expect(box.value).toBe('6');
    expect(props.onChange).not.toHaveBeenCalled();
    fireEvent.mouseUp(slider);
    expect(props.onChange).toHaveBeenCalledWith(6);
  });

  it('follows a new value', () => {
    const { rerender, props, box } = renderField();
    fireEvent.change(box, { target: { value: '7' } });
    rerender(<NumberField {...props} value={4} />);
    expect(box.value).toBe('4');
  });
});

describe('ToggleField', () => {
  it('reports the box and its default', () => {
    const onChange = vi.fn();
    render(
      <ToggleField label="App-name uppercase" value={false} defaultValue onChange={onChange} />,
    );
    fireEvent.click(screen.getByRole('checkbox', { name: 'App-name uppercase' }));
    fireEvent.click(screen.getByRole('button', { name: 'Default: on' }));
    expect(onChange.mock.calls).toEqual([[true], [true]]);
  });
});

describe('BottomClearanceCard', () => {
  it.each([
    ['700', 500],
    ['-900', -200],
    ['12abc', 12],
    ['40.9', 40],
  ])('commits %j as %j', async (typed, committed) => {
    const onChange = vi.fn(async () => undefined);
    render(<BottomClearanceCard value={0} onChange={onChange} />);
    const box = screen.getByRole('textbox', { name: 'Extra bottom clearance' }) as HTMLInputElement;
    await act(async () => typeAndLeave(box, typed));
    expect(onChange).toHaveBeenCalledWith(committed);
    expect(box.value).toBe(String(committed));
  });

  it.each(['', 'px', '30'])('keeps %j from reporting anything new', (typed) => {
    const onChange = vi.fn(async () => undefined);
    render(<BottomClearanceCard value={30} onChange={onChange} />);
    const box = screen.getByRole('textbox') as HTMLInputElement;
    typeAndLeave(box, typed);
    expect(onChange).not.toHaveBeenCalled();
    expect(box.value).toBe('30');
  });

  it('is disabled while its save runs', async () => {
    let finish = () => undefined as void;
    const onChange = vi.fn(() => new Promise<void>((resolve) => (finish = resolve)));
    render(<BottomClearanceCard value={0} onChange={onChange} />);
    const box = screen.getByRole('textbox');
    typeAndLeave(box, '20');
    expect(box).toBeDisabled();
    await act(async () => finish());
    expect(box).toBeEnabled();
  });
});
