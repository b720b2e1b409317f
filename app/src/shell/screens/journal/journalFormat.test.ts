import { describe, expect, it } from 'vitest';
import { auditTime, shortDigest, verificationMessage } from './journalFormat';

describe('audit screen formats', () => {
  it('shows the UTC instant to the second, without the T', () => {
    expect(auditTime('2026-11-29T08:15:02.431Z')).toBe('2026-11-29 08:15:02');
  });

  it('shows the first 12 digits of the digest', () => {
    expect(shortDigest('0123456789abcdef'.repeat(4))).toBe('0123456789ab');
  });

  it.each([
    [{ intact: true, total: 0 }, 'Chaîne SHA-256 intacte (0 entrées).'],
    [{ intact: true, total: 93 }, 'Chaîne SHA-256 intacte (93 entrées).'],
    [{ intact: false, total: 93, anomalieIndex: 0 }, "Anomalie détectée à l'index 0."],
    [{ intact: false, total: 93, anomalieIndex: 41 }, "Anomalie détectée à l'index 41."],
  ])('reports %o', (result, message) => {
    expect(verificationMessage(result)).toBe(message);
  });
});
