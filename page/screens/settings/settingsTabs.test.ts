import { normalizeSettingsTab, searchSettingsTabs } from './settingsTabs';

describe('searchSettingsTabs', () => {
  it.each([
    [' TOAST ', ['alerts', 'popup']],
    ['dismiss', ['popup', 'data']],
    ['Quiet', ['alerts']],
    ['   ', []],
    ['zzz', []],
  ])('%j finds %j', (query, tabs) => {
    expect(searchSettingsTabs(query)).toEqual(tabs);
  });
});

describe('normalizeSettingsTab', () => {
  it.each([
    ['popup', 'popup'],
    ['about', 'about'],
    ['Popup', 'connection'],
    ['settings', 'connection'],
    [undefined, 'connection'],
    [3, 'connection'],
  ])('%j opens %j', (stored, tab) => {
    expect(normalizeSettingsTab(stored)).toBe(tab);
  });
});
