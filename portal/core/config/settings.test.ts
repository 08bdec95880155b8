// @vitest-environment node
import { describe, expect, it } from 'vitest';
import shared from '../../../config/vellora.json';
import { readBuildId, readSettings } from './settings';

describe('build settings', () => {
  it('falls back to the local defaults, the shared ones from config/vellora.json', () => {
    const settings = readSettings({});
    expect(settings.serviceOrigin).toBe(`http://127.0.0.1:${String(shared.servicePort)}`);
    expect(settings.adminMobiles).toEqual(shared.adminMobiles);
    expect(settings.publicPortalUrl).toBe(shared.publicPortalUrl);
    expect(settings.productSiteUrl).toBe(shared.productSiteUrl);
    expect(settings.gaMeasurementId).toBe('');
    expect(settings.ifscDirectory).toBe(`http://127.0.0.1:${String(shared.servicePort)}/ifsc`);
  });

  it('puts the IFSC directory beside the service unless it has its own address', () => {
    expect(readSettings({ VELLORA_SERVICE_ORIGIN: 'http://127.0.0.1:41234' }).ifscDirectory).toBe('http://127.0.0.1:41234/ifsc');
    expect(readSettings({ VELLORA_IFSC_DIRECTORY: 'https://ifsc.example' }).ifscDirectory).toBe('https://ifsc.example');
  });

  it.each([
    ['VELLORA_SERVICE_ORIGIN', 'https://api.vellora.example', 'serviceOrigin', 'https://api.vellora.example'],
    ['VELLORA_SERVICE_ORIGIN', 'http://localhost:9000', 'serviceOrigin', 'http://localhost:9000'],
    ['VELLORA_ADMIN_MOBILES', ' 9000000001, 9876543210;9123456789 ', 'adminMobiles', ['9000000001', '9876543210', '9123456789']],
    ['VELLORA_ADMIN_MOBILES', '', 'adminMobiles', []],
    ['VELLORA_GA_ID', 'G-AB12CD34', 'gaMeasurementId', 'G-AB12CD34'],
    ['VELLORA_CLARITY_ID', 'k3x9q2w1', 'clarityProjectId', 'k3x9q2w1'],
  ] as const)('%s=%j', (variable, value, key, expected) => {
    expect(readSettings({ [variable]: value })[key]).toEqual(expected);
  });

  it.each([
    ['VELLORA_SERVICE_ORIGIN', 'http://api.vellora.example', /https unless on loopback/],
    ['VELLORA_SERVICE_ORIGIN', 'https://api.vellora.example/api', /origin only/],
    ['VELLORA_SERVICE_ORIGIN', 'https://api.vellora.example/', /origin only/],
    ['VELLORA_SERVICE_ORIGIN', 'not a url', /VELLORA_SERVICE_ORIGIN/],
    ['VELLORA_ADMIN_MOBILES', '9000000001,+919876543210', /10 digits/],
    ['VELLORA_PUBLIC_PORTAL_URL', 'https://portal.example/', /must not end with "\/"/],
    ['VELLORA_PUBLIC_PORTAL_URL', 'javascript:alert(1)', /http\(s\) address/],
    ['VELLORA_GA_ID', "G-1'</script><script>", /G-XXXXXXX/],
    ['VELLORA_CLARITY_ID', 'abc");alert(1);("', /lower-case/],
    ['VELLORA_SUPPORT_EMAIL', 'support', /e-mail/],
    ['VELLORA_IFSC_DIRECTORY', 'http://ifsc.example.com', /https unless on loopback/],
  ])('rejects %s=%j', (variable, value, message) => {
    expect(() => readSettings({ [variable]: value })).toThrow(message);
  });

  it('names every bad variable at once', () => {
    expect(() => readSettings({ VELLORA_GA_ID: 'x', VELLORA_SUPPORT_EMAIL: 'y' })).toThrow(/VELLORA_SUPPORT_EMAIL[\s\S]*VELLORA_GA_ID|VELLORA_GA_ID[\s\S]*VELLORA_SUPPORT_EMAIL/);
  });

  it.each([
    [{}, '1789562058729'],
    [{ VELLORA_BUILD_ID: ' 42 ' }, '42'],
  ])('build id from %j', (env, expected) => {
    expect(readBuildId(env, () => 1789562058729)).toBe(expected);
  });

  it('refuses a build id that is not decimal', () => {
    expect(() => readBuildId({ VELLORA_BUILD_ID: '1.0"' })).toThrow(/decimal digits/);
  });
});
