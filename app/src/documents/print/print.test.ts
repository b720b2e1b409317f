// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { findModule } from '../../catalogue';
import { buildListStatement } from '../model/listStatement';
import { buildRecordSheet } from '../model/recordSheet';
import { defaultModuleLayout, setOverride } from '../tableLayout';
import { sampleRecord, testContext, testIdentity } from '../testing';
import { escapeHtml, printDocumentHtml } from './printHtml';
import { PRINT_DELAY_MS, PRINT_SENT_MESSAGE, WINDOW_PRINT_MESSAGE, printDocument } from './printProcedure';

const module3 = findModule('module3');
const hostile = testIdentity({ nomOrganisme: 'Dupont & Fils <SARL> "Export"', villeSignature: 'A<B' });
const invoices = [
  sampleRecord(module3, 0, { nom_client: '<script>alert(1)</script> & Cie' }),
  sampleRecord(module3, 1),
];

describe('HTML print document', () => {
  const layout = setOverride(
    defaultModuleLayout(),
    'colonne',
    { ligneId: '', cle: 'nom_client' },
    { v: 'top', pad: 'confort' },
  );
  const model = buildListStatement(
    testContext(module3, { structure: hostile }),
    invoices,
    'État <test>',
    'landscape',
    layout,
  );
  const html = printDocumentHtml(model);

  it('escapes every text, so names print literally and nothing runs', () => {
    expect(escapeHtml('a & b < c > d "e"')).toBe('a &amp; b &lt; c &gt; d &quot;e&quot;');
    expect(html).not.toContain('<script>');
    expect(html).toContain('&lt;script&gt;alert(1)&lt;/script&gt; &amp; Cie');
    expect(html).toContain('<title>État &lt;test&gt;</title>');
    const page = new DOMParser().parseFromString(html, 'text/html');
    expect(page.querySelector('.organisme')?.textContent).toBe('Dupont & Fils <SARL> "Export"');
    expect(page.querySelector('.signature p')?.textContent).toBe('Fait à A<B, le 29/11/2026');
  });

  it('pages in the orientation with its margin, repeats the heading row, ends with the fixed footer', () => {
    expect(html).toContain('@page { size: A4 landscape; margin: 10mm; }');
    expect(printDocumentHtml({ ...model, orientation: 'portrait' })).toContain(
      '@page { size: A4 portrait; margin: 12mm; }',
    );
    const page = new DOMParser().parseFromString(html, 'text/html');
    expect(page.querySelectorAll('thead th')).toHaveLength(9);
    expect(html).toContain('thead { display: table-header-group; }');
    expect(page.querySelector('tr.totaux')?.textContent).toContain('TOTAL (2)');
    expect(page.querySelector('.pied')?.textContent).toBe('A4 Paysage · Page 1 / 1');
    const clientCell = page.querySelectorAll('tbody tr')[0]?.querySelectorAll('td')[3] as HTMLElement;
    expect(clientCell.getAttribute('style')).toBe('text-align:left;vertical-align:top;padding:14px 16px');
  });

  it('prints imported pictures only from embedded data', () => {
    const structure = testIdentity({
      afficherLogo: true,
      logoDataUrl: 'https://example.invalid/logo.png',
      apposerCachet: true,
      cachetDataUrl: 'data:image/png;base64,iVBORw0KGgo=',
    });
    const sheet = buildRecordSheet(
      testContext(module3, { structure }),
      invoices[1] ?? {},
      'Facture',
      'portrait',
    );
    const page = new DOMParser().parseFromString(printDocumentHtml(sheet), 'text/html');
    expect(page.querySelector('img.logo')).toBeNull();
    expect(page.querySelector('img.visuel-cachet')?.getAttribute('src')).toBe(
      'data:image/png;base64,iVBORw0KGgo=',
    );
    expect(page.querySelector('.mention-importee')?.textContent).toBe('Signature importée');
  });
});

describe('print procedure', () => {
  const model = buildListStatement(
    testContext(module3, { structure: hostile }),
    invoices,
    'État',
    'portrait',
    defaultModuleLayout(),
  );
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
    document.body.innerHTML = '';
  });

  const frame = () => document.querySelector('iframe');

  it('writes the print document into an invisible frame, prints it after 180 ms, removes it 3 s later', async () => {
    vi.useFakeTimers();
    const windowPrint = vi.spyOn(window, 'print').mockImplementation(() => undefined);
    const framePrint = vi.fn();
    const waits: number[] = [];
    const result = await printDocument(model, {
      render: async () => 'JVBERi0=',
      window,
      wait: async (ms) => {
        waits.push(ms);
        const frameWindow = frame()?.contentWindow as Window;
        frameWindow.print = framePrint;
      },
    });
    expect(result).toEqual({ ok: true, message: PRINT_SENT_MESSAGE });
    expect(waits).toEqual([PRINT_DELAY_MS]);
    expect(framePrint).toHaveBeenCalledTimes(1);
    expect(windowPrint).not.toHaveBeenCalled();
    expect(frame()?.style.width).toBe('0px');
    expect(frame()?.contentDocument?.querySelector('.organisme')?.textContent).toBe(
      'Dupont & Fils <SARL> "Export"',
    );
    vi.advanceTimersByTime(2999);
    expect(frame()).not.toBeNull();
    vi.advanceTimersByTime(1);
    expect(frame()).toBeNull();
  });

  it("a frame that cannot print hands over to the window's own print", async () => {
    const windowPrint = vi.spyOn(window, 'print').mockImplementation(() => undefined);
    const result = await printDocument(model, {
      render: async () => 'JVBERi0=',
      window,
      wait: async () => {
        (frame()?.contentWindow as Window).print = () => {
          throw new Error('bloqué');
        };
      },
    });
    expect(result.message).toBe(PRINT_SENT_MESSAGE);
    expect(windowPrint).toHaveBeenCalledTimes(1);
  });

  it('any other failure prints the window and says so', async () => {
    const windowPrint = vi.spyOn(window, 'print').mockImplementation(() => undefined);
    const result = await printDocument(model, {
      render: async () => 'JVBERi0=',
      window,
      wait: async () => {
        throw new Error('cadre perdu');
      },
    });
    expect(result).toEqual({ ok: true, message: WINDOW_PRINT_MESSAGE });
    expect(windowPrint).toHaveBeenCalledTimes(1);
    expect(frame()).toBeNull();
  });

  it('stops with the error when the document cannot be rendered, leaving no frame', async () => {
    const windowPrint = vi.spyOn(window, 'print').mockImplementation(() => undefined);
    const steps = {
      render: async () => Promise.reject(new Error('police absente')),
      window,
      wait: async () => {},
    };
    await expect(printDocument(model, steps)).rejects.toThrow('police absente');
    expect(frame()).toBeNull();
    expect(windowPrint).not.toHaveBeenCalled();
  });
});
