import { describe, expect, it } from 'vitest';
import { draftKey, readDraft, removeDraft, writeDraft } from './drafts';
import { memoryStorage } from '../../../platform/memoryStorage';

const failing = memoryStorage({}, { failReads: true, failWrites: true });

describe('drafts', () => {
  it('keeps ordinary and training drafts apart', () => {
    expect(draftKey('module3', false)).toBe('korvel-draft-module3-op');
    expect(draftKey('module3', true)).toBe('korvel-draft-module3-form');
    const storage = memoryStorage();
    writeDraft(storage, 'module3', true, { quantite: 2 });
    expect(readDraft(storage, 'module3', false)).toBeUndefined();
    expect(readDraft(storage, 'module3', true)).toEqual({ quantite: 2 });
    removeDraft(storage, 'module3', true);
    expect(storage.entries.size).toBe(0);
  });

  it.each(['not json', '[1,2]', 'null', '"text"', '42'])('treats %j as no draft', (text) => {
    expect(readDraft(memoryStorage({ 'korvel-draft-module1-op': text }), 'module1', false)).toBeUndefined();
  });

  it('ignores a storage that refuses reads and writes', () => {
    expect(readDraft(failing, 'module1', false)).toBeUndefined();
    expect(() => writeDraft(failing, 'module1', false, { a: 1 })).not.toThrow();
    expect(() => removeDraft(failing, 'module1', false)).not.toThrow();
  });
});
