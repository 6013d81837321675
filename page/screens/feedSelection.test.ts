import {
  clearSelection,
  collapseSelection,
  initialSelection,
  reconcileSelection,
  selectAll,
  selectFromRow,
  selectOne,
  selectRange,
  toggleSelected,
  type FeedSelection,
  type FeedView,
} from './feedSelection';

const order = [10, 20, 30, 40, 50];

function state(selected: number[], active: number | null, anchor: number | null): FeedSelection {
  return { selected, active, anchor, autoActivate: false };
}

function view(
  listIds: number[],
  visible: number[] = listIds,
  filteredOut: number[] = [],
): FeedView {
  return {
    listIds: new Set(listIds),
    order: visible,
    visibleIds: new Set(visible),
    filteredOutIds: new Set(filteredOut),
  };
}

describe('selection operations', () => {
  it.each([
    ['select one replaces everything', selectOne(state([10, 20], 20, 10), 40), [40], 40, 40],
    ['toggle adds at the end', toggleSelected(state([30], 30, 30), 10), [30, 10], 10, 10],
    [
      'toggle removing an id still moves active and anchor to it',
      toggleSelected(state([10, 30], 30, 30), 10),
      [30],
      10,
      10,
    ],
    [
      'range runs from the anchor and keeps it',
      selectRange(state([20], 40, 20), 50, order),
      [20, 30, 40, 50],
      50,
      20,
    ],
    [
      'range upwards lists the ids in visible order',
      selectRange(state([40], 40, 40), 20, order),
      [20, 30, 40],
      20,
      40,
    ],
    [
      'range without anchor starts at the active message, which becomes the anchor',
      selectRange(state([], 20, null), 40, order),
      [20, 30, 40],
      40,
      20,
    ],
    [
      'range with nothing to start from selects the id alone',
      selectRange(state([], null, null), 30, order),
      [30],
      30,
      30,
    ],
    [
      'range from an anchor that is not visible selects the id alone',
      selectRange(state([99], 99, 99), 30, order),
      [30],
      30,
      30,
    ],
    [
      'select all with nothing active activates the first',
      selectAll(state([], null, null), order),
      order,
      10,
      10,
    ],
    [
      'select all keeps the active message and the anchor',
      selectAll(state([30], 30, 40), order),
      order,
      30,
      40,
    ],
    ['collapse keeps the active one', collapseSelection(state([10, 20, 30], 20, 10)), [20], 20, 10],
    ['clear leaves nothing', clearSelection(), [], null, null],
  ])('%s', (_name, result, selected, active, anchor) => {
    expect(result).toMatchObject({ selected, active, anchor });
  });

  it.each([
    ['plain click selects alone', { shiftKey: false, ctrlKey: false, metaKey: false }, [40]],
    [
      'Shift extends from the anchor',
      { shiftKey: true, ctrlKey: true, metaKey: false },
      [20, 30, 40],
    ],
    ['Ctrl toggles', { shiftKey: false, ctrlKey: true, metaKey: false }, [20, 40]],
    ['Cmd toggles', { shiftKey: false, ctrlKey: false, metaKey: true }, [20, 40]],
  ])('a row click: %s', (_name, modifiers, selected) => {
    expect(selectFromRow(state([20], 20, 20), 40, modifiers, order).selected).toEqual(selected);
  });

  it('Shift-extending twice keeps the range anchored where it began', () => {
    const first = selectRange(state([], 20, null), 30, order);
    const second = selectRange(first, 40, order);
    expect(second).toMatchObject({ selected: [20, 30, 40], active: 40, anchor: 20 });
  });
});

describe('reconcileSelection', () => {
  it('activates the first visible message on first show', () => {
    expect(reconcileSelection(initialSelection, view(order))).toMatchObject({
      selected: [10],
      active: 10,
      anchor: 10,
    });
  });

  it('waits for a visible message before the first activation', () => {
    const hidden = reconcileSelection(initialSelection, view(order, []));
    expect(hidden).toBe(initialSelection);
    expect(reconcileSelection(hidden, view(order, [30])).active).toBe(30);
  });

  it('leaves a cleared selection cleared', () => {
    const cleared = clearSelection();
    expect(reconcileSelection(cleared, view(order))).toBe(cleared);
  });

  it('returns the same state when nothing changes', () => {
    const current = state([20, 30], 30, 20);
    expect(reconcileSelection(current, view(order))).toBe(current);
  });

  it('drops selected ids that are no longer visible, whatever hid them', () => {
    const current = state([20, 30, 40], 30, 20);
    expect(reconcileSelection(current, view(order, [10, 30, 50])).selected).toEqual([30]);
  });

  it('keeps an active message that only the filter hides', () => {
    const current = state([30], 30, 30);
    expect(reconcileSelection(current, view(order, [10, 20], [30, 40, 50]))).toMatchObject({
      selected: [],
      active: 30,
    });
  });

  it.each<[string, FeedSelection, number[], Partial<FeedSelection>]>([
    [
      'a dismiss moves on to the next visible message',
      state([30], 30, 30),
      [10, 20, 40, 50],
      {
        selected: [40],
        active: 40,
        anchor: 40,
      },
    ],
    ['past hidden neighbours', state([30], 30, 30), [10, 20, 50], { selected: [50], active: 50 }],
    [
      'the last one moves back to the previous',
      state([50], 50, 50),
      [10, 20, 30, 40],
      {
        selected: [40],
        active: 40,
      },
    ],
    [
      'a bulk dismiss keeps what stays selected',
      state([20, 30, 40], 30, 20),
      [10, 20, 50],
      { selected: [20], active: 50, anchor: 50 },
    ],
    [
      'the last visible one leaves nothing active',
      state([30], 30, 30),
      [],
      {
        selected: [],
        active: null,
        autoActivate: true,
      },
    ],
  ])('%s', (_name, current, visible, expected) => {
    expect(reconcileSelection(current, view(order, visible), order)).toMatchObject(expected);
  });

  it('takes the neighbour in the order last drawn, pinned first', () => {
    // 40 was drawn pinned at the top; it was dismissed and unpinned at once.
    const drawn = [40, 10, 20, 30, 50];
    const now = reconcileSelection(state([40], 40, 40), view(order, [10, 20, 30, 50]), drawn);
    expect(now.active).toBe(10);
  });

  it('replaces an active message that left the list, without selecting the new one', () => {
    const current = state([30, 40], 30, 40);
    expect(reconcileSelection(current, view([10, 20, 40, 50], [20, 40]))).toMatchObject({
      selected: [40],
      active: 20,
      anchor: 40,
    });
  });

  it('after the active message left an empty view, activates once a message shows', () => {
    const gone = reconcileSelection(state([30], 30, 30), view([10], []));
    expect(gone).toMatchObject({ selected: [], active: null });
    expect(reconcileSelection(gone, view([10], [10]))).toMatchObject({
      selected: [10],
      active: 10,
    });
  });
});
