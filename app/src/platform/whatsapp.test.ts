// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { MESSAGE_WHATSAPP_OUVERT, ouvrirWhatsApp, whatsAppLink } from './whatsapp';

describe('WhatsApp link', () => {
  it.each([
    ['+242 06 612 34 56', 'https://wa.me/242066123456?text=Bonjour'],
    ['(242) 05-555.01.47', 'https://wa.me/242055550147?text=Bonjour'],
    ['', 'https://wa.me/?text=Bonjour'],
    ['pas de numéro', 'https://wa.me/?text=Bonjour'],
    [undefined, 'https://wa.me/?text=Bonjour'],
  ])('telephone %j', (telephone, expected) => {
    expect(whatsAppLink('Bonjour', telephone)).toBe(expected);
  });

  it('carries the message as one encoded query value', () => {
    const message = '*Cabinet — Dossier*\n- Valeur CAF : 18 500 000 FCFA & co?#=';
    const url = new URL(whatsAppLink(message, '242'));
    expect([...url.searchParams.keys()]).toEqual(['text']);
    expect(url.searchParams.get('text')).toBe(message);
  });
});

describe('WhatsApp opener', () => {
  afterEach(() => {
    delete window.quaivexHote;
    vi.restoreAllMocks();
  });

  it('asks the desktop host to open the link', async () => {
    const invoke = vi.fn().mockResolvedValue('');
    window.quaivexHote = { invoke };
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    const result = await ouvrirWhatsApp('Salut', '+242 06');
    expect(invoke).toHaveBeenCalledWith('ouvrir_url_externe', { url: 'https://wa.me/24206?text=Salut' });
    expect(open).not.toHaveBeenCalled();
    expect(result).toEqual({
      ok: true,
      url: 'https://wa.me/24206?text=Salut',
      message: MESSAGE_WHATSAPP_OUVERT,
    });
  });

  it.each([
    ['without the host', undefined],
    ['when the host refuses', { invoke: vi.fn().mockRejectedValue('Lien refusé') }],
  ])('opens a new window with neither opener nor referrer %s', async (_, hote) => {
    if (hote) window.quaivexHote = hote;
    const open = vi.spyOn(window, 'open').mockReturnValue(null);
    const result = await ouvrirWhatsApp('Salut');
    expect(open).toHaveBeenCalledWith('https://wa.me/?text=Salut', '_blank', 'noopener,noreferrer');
    expect(result.ok).toBe(true);
    expect(result.message).toBe(MESSAGE_WHATSAPP_OUVERT);
  });
});
