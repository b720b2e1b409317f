import { describe, expect, it } from 'vitest';
import { documentIdentity } from './identity';

describe('identity as documents read it', () => {
  it('keeps the printed fields of the expected kind and nothing else', () => {
    const identity = documentIdentity({
      nomOrganisme: 'Transit Express',
      niveaux: ['Agrément 12', 7, null],
      mentionsDroite: 42,
      afficherLogo: 'oui',
      logoDataUrl: '',
      apposerCachet: true,
      cachetDataUrl: 'data:image/png;base64,AAAA',
      paysCode: 'CG',
    });
    expect(identity).toEqual({
      nomOrganisme: 'Transit Express',
      niveaux: ['Agrément 12'],
      mentionsDroite: '',
      afficherLogo: false,
      villeSignature: '',
      signataireFonction: '',
      signataireTitre: '',
      signataireNom: '',
      apposerSignature: false,
      apposerCachet: true,
      cachetDataUrl: 'data:image/png;base64,AAAA',
    });
  });

  it('anything that is not an object gives an empty identity', () => {
    expect(documentIdentity(null).nomOrganisme).toBe('');
    expect(documentIdentity('x').niveaux).toEqual([]);
  });
});
