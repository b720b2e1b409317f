import { afterEach, describe, expect, it } from 'vitest';
import {
  HoteAbsentError,
  enregistrerFichierLocal,
  etatServeurWifi,
  hostMode,
  ouvrirUrlExterne,
  revoquerSessionWifi,
} from './host';

type Appel = { commande: string; args: Record<string, unknown> };

function installerPont(reponse: (appel: Appel) => Promise<string>): Appel[] {
  const appels: Appel[] = [];
  (globalThis as { window?: unknown }).window = {
    quaivexHote: {
      invoke: (commande: string, args: Record<string, unknown>) => {
        appels.push({ commande, args });
        return reponse({ commande, args });
      },
    },
  };
  return appels;
}

afterEach(() => {
  delete (globalThis as { window?: unknown }).window;
});

describe('host bridge', () => {
  it('reports browser mode and refuses commands when no bridge is injected', async () => {
    expect(hostMode()).toBe('navigateur');
    await expect(ouvrirUrlExterne('https://wa.me/242')).rejects.toBeInstanceOf(HoteAbsentError);
  });

  it('sends the command names and argument keys the host expects', async () => {
    const appels = installerPont(async ({ commande }) =>
      commande === 'etat_serveur_wifi'
        ? '{"actif":false,"ip":"127.0.0.1","port":47820,"url_base":"","sessions":[],"revision":1}'
        : '/tmp/x.pdf',
    );
    expect(hostMode()).toBe('hote');
    await enregistrerFichierLocal({
      dossierApp: 'Quaivex',
      nomFichier: 'a.pdf',
      contenuBase64: '',
      ouvrirApres: false,
    });
    const statut = await etatServeurWifi();
    await revoquerSessionWifi('abc');
    expect(statut.port).toBe(47820);
    expect(appels).toEqual([
      {
        commande: 'enregistrer_fichier_local',
        args: { dossierApp: 'Quaivex', nomFichier: 'a.pdf', contenuBase64: '', ouvrirApres: false },
      },
      { commande: 'etat_serveur_wifi', args: {} },
      { commande: 'revoquer_session_wifi', args: { token: 'abc' } },
    ]);
  });

  it('passes the host error text through unchanged', async () => {
    installerPont(async () => {
      throw new Error('Caractère base64 invalide');
    });
    await expect(
      enregistrerFichierLocal({ dossierApp: 'Q', nomFichier: 'a', contenuBase64: '$', ouvrirApres: false }),
    ).rejects.toThrow('Caractère base64 invalide');
  });
});
