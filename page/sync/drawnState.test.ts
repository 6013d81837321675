import { drawnSnapshots, drawsAsBefore } from './drawnState';
import { initialMainAppState, type MainAppState } from './state';

const base = initialMainAppState('', 0);
const withSettings = { ...base, settingsOpen: true };

describe('drawsAsBefore', () => {
  it.each<[string, MainAppState<string>, Partial<MainAppState<string>>, boolean]>([
    ['the store count behind closed settings', base, { storedMessageCount: 5 }, true],
    ['the oldest stored date behind closed settings', base, { oldestStoredDate: 'x' }, true],
    ['the store count in the open settings', withSettings, { storedMessageCount: 5 }, false],
    ['a new list of messages', base, { messages: [] }, false],
    ['the settings opening', base, { settingsOpen: true }, false],
  ])('%s', (_, drawn, change, same) => {
    expect(drawsAsBefore(drawn, { ...drawn, ...change })).toBe(same);
  });
});

describe('drawnSnapshots', () => {
  it('hands out the drawn snapshot until one draws otherwise', () => {
    let state = base;
    const drawn = drawnSnapshots(() => state);
    state = { ...base, storedMessageCount: 3 };
    expect(drawn()).toBe(base);
    state = { ...state, streamLive: true };
    expect(drawn()).toBe(state);
  });
});
