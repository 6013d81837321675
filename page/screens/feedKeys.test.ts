import { isEditableTarget, isModalOpen } from './editableTarget';
import { feedKeyAction, type FeedKeyContext, type FeedKeyPress } from './feedKeys';
import type { FeedSelection } from './feedSelection';

const order = [10, 20, 30, 40];

function press(key: string, extra: Partial<FeedKeyPress> = {}): FeedKeyPress {
  return {
    key,
    shiftKey: false,
    altKey: false,
    ctrlKey: false,
    metaKey: false,
    repeat: false,
    defaultPrevented: false,
    target: document.body,
    ...extra,
  };
}

function selection(selected: number[], active: number | null, anchor = active): FeedSelection {
  return { selected, active, anchor, autoActivate: false };
}

function context(current: FeedSelection, extra: Partial<FeedKeyContext> = {}): FeedKeyContext {
  return {
    selection: current,
    order,
    pinnedIds: new Set([10, 20]),
    dismissedIds: new Set([30]),
    modalOpen: false,
    ...extra,
  };
}

const two = selection([10, 30], 30);

describe('feedKeyAction: actions on the selection', () => {
  it.each<[string, FeedKeyPress, FeedSelection, unknown]>([
    [
      'Delete sends the ids in the order they were added',
      press('Delete'),
      selection([30, 10], 10),
      { kind: 'delete', ids: [30, 10] },
    ],
    [
      'Shift+Delete still deletes',
      press('Delete', { shiftKey: true }),
      two,
      { kind: 'delete', ids: [10, 30] },
    ],
    ['r marks read', press('r'), two, { kind: 'markRead', ids: [10, 30] }],
    ['R marks read', press('R'), two, { kind: 'markRead', ids: [10, 30] }],
    [
      'p on a mixed selection pins all',
      press('p'),
      two,
      { kind: 'setPinned', ids: [10, 30], on: true },
    ],
    [
      'P on an all-pinned selection unpins',
      press('P'),
      selection([10, 20], 20),
      { kind: 'setPinned', ids: [10, 20], on: false },
    ],
    [
      'd on a mixed selection dismisses all',
      press('d'),
      two,
      { kind: 'setDismissed', ids: [10, 30], on: true },
    ],
    [
      'D on an all-dismissed selection restores',
      press('D'),
      selection([30], 30),
      { kind: 'setDismissed', ids: [30], on: false },
    ],
  ])('%s', (_name, key, current, expected) => {
    expect(feedKeyAction(key, context(current))).toEqual(expected);
  });

  it.each<[string, FeedKeyPress, FeedSelection]>([
    ['Delete without a selection', press('Delete'), selection([], 10)],
    ['Delete held down (auto-repeat)', press('Delete', { repeat: true }), two],
    ['Alt+Delete', press('Delete', { altKey: true }), two],
    ['Ctrl+Delete', press('Delete', { ctrlKey: true }), two],
    ['Meta+Delete', press('Delete', { metaKey: true }), two],
    ['r without a selection', press('r'), selection([], 10)],
    ['p without a selection', press('p'), selection([], null)],
    ['Shift+R', press('R', { shiftKey: true }), two],
    ['Shift+P', press('P', { shiftKey: true }), two],
    ['Alt+d', press('d', { altKey: true }), two],
    ['Ctrl+r', press('r', { ctrlKey: true }), two],
    ['Meta+p', press('p', { metaKey: true }), two],
    ['Ctrl+j', press('j', { ctrlKey: true }), two],
    ['an unrelated key', press('x'), two],
  ])('ignores %s', (_name, key, current) => {
    expect(feedKeyAction(key, context(current))).toBeNull();
  });
});

describe('feedKeyAction: moves', () => {
  const moved = (key: FeedKeyPress, current: FeedSelection) => {
    const action = feedKeyAction(key, context(current));
    return action?.kind === 'select' ? action.selection : null;
  };

  it.each<[string, string, number | null, number]>([
    ['j with nothing active goes to the first', 'j', null, 10],
    ['k with nothing active goes to the first', 'k', null, 10],
    ['j with a hidden active message goes to the first', 'j', 99, 10],
    ['j moves down', 'j', 10, 20],
    ['the down arrow moves down', 'ArrowDown', 20, 30],
    ['J moves down', 'J', 20, 30],
    ['j on the last stays there', 'j', 40, 40],
    ['k moves up', 'k', 30, 20],
    ['the up arrow moves up', 'ArrowUp', 30, 20],
    ['k on the first stays there', 'K', 10, 10],
    ['Home goes to the first', 'Home', 30, 10],
    ['End goes to the last', 'End', 10, 40],
  ])('%s', (_name, key, active, target) => {
    expect(moved(press(key), selection(active === null ? [] : [active], active))).toMatchObject({
      selected: [target],
      active: target,
      anchor: target,
    });
  });

  it('Shift+j extends from the anchor and keeps it', () => {
    expect(moved(press('J', { shiftKey: true }), selection([20, 30], 30, 20))).toMatchObject({
      selected: [20, 30, 40],
      active: 40,
      anchor: 20,
    });
  });

  it('Shift+ArrowUp extends upwards', () => {
    expect(moved(press('ArrowUp', { shiftKey: true }), selection([30], 30))).toMatchObject({
      selected: [20, 30],
      active: 20,
      anchor: 30,
    });
  });

  it('Ctrl+A selects all and, with nothing active, activates the first', () => {
    expect(moved(press('a', { ctrlKey: true }), selection([], null))).toMatchObject({
      selected: order,
      active: 10,
      anchor: 10,
    });
    expect(moved(press('A', { metaKey: true }), selection([30], 30))).toMatchObject({
      selected: order,
      active: 30,
    });
  });

  it('Escape collapses a multiple selection, then clears', () => {
    const collapsed = moved(press('Escape'), selection([10, 20, 30], 20, 10));
    expect(collapsed).toMatchObject({ selected: [20], active: 20 });
    expect(moved(press('Escape'), collapsed!)).toMatchObject({ selected: [], active: null });
  });
});

describe('feedKeyAction: when the feed stays out of it', () => {
  const input = document.createElement('input');
  it.each<[string, FeedKeyPress, Partial<FeedKeyContext>]>([
    ['a key typed into a field', press('j', { target: input }), {}],
    ['Delete typed into a field', press('Delete', { target: input }), {}],
    ['Ctrl+A typed into a field', press('a', { ctrlKey: true, target: input }), {}],
    ['a key while a modal dialog is open', press('Escape'), { modalOpen: true }],
    ['a key another handler already took', press('Escape', { defaultPrevented: true }), {}],
    ['a key while no message is visible', press('j'), { order: [] }],
    ['Ctrl+A while no message is visible', press('a', { ctrlKey: true }), { order: [] }],
  ])('%s', (_name, key, extra) => {
    expect(feedKeyAction(key, context(two, extra))).toBeNull();
  });
});

describe('isEditableTarget', () => {
  function element(html: string, selector: string): Element {
    const host = document.createElement('div');
    host.innerHTML = html;
    return host.querySelector(selector)!;
  }

  it.each<[string, EventTarget | null, boolean]>([
    ['an input', element('<input type="search">', 'input'), true],
    ['a text area', element('<textarea></textarea>', 'textarea'), true],
    ['a select', element('<select></select>', 'select'), true],
    ['a content-editable element', element('<div contenteditable="true"></div>', 'div'), true],
    [
      'inside a content-editable element',
      element('<div contenteditable><b>x</b></div>', 'b'),
      true,
    ],
    ['plain-text editing', element('<p contenteditable="plaintext-only"></p>', 'p'), true],
    ['editing turned off', element('<div contenteditable="false"><b>x</b></div>', 'b'), false],
    ['a button', element('<button>x</button>', 'button'), false],
    ['the body', document.body, false],
    ['the window', window, false],
    ['nothing', null, false],
  ])('%s', (_name, target, expected) => {
    expect(isEditableTarget(target)).toBe(expected);
  });
});

describe('isModalOpen', () => {
  it('sees a modal dialog anywhere in the document', () => {
    expect(isModalOpen()).toBe(false);
    const dialog = document.createElement('div');
    dialog.setAttribute('role', 'dialog');
    dialog.setAttribute('aria-modal', 'true');
    document.body.append(dialog);
    expect(isModalOpen()).toBe(true);
    dialog.remove();
  });
});
